#include "foundation/TagLineIterator.h"

#include "foundation/Exception.h"
#include "foundation/Language.h"
#include "foundation/ScratchText.h"
#include "foundation/TextConversion.h"
#include "foundation/TranStreambuf.h"

#include <cstring>
#include <new>

namespace {

// Gives back a block of room from the nothrow operator new. The plain form:
// clang declares the sized one only under -fsized-deallocation.
struct ReleaseRoom {
  void operator()(void *room) const { ::operator delete(room); }
};

// Whether memory that ran out on a line is the line's doing, not that of what
// the run keeps: the line is longer than any ordinary one, and with its own
// storage given back memory still has room for it (else the bad_alloc stands).
bool memoryCannotHoldLine(std::size_t length) {
  if (length <= U_scratchTextKeep)
    return false;
  // Never written: its pages are never touched.
  const std::unique_ptr<void, ReleaseRoom> room(::operator new(length, std::nothrow), ReleaseRoom{});
  return room != nullptr;
}

} // namespace

TagLineIterator::TagLineIterator() = default;

TagLineIterator::~TagLineIterator() = default;

bool TagLineIterator::open(const std::string &path) {
  auto buffer = std::make_unique<itranstreambuf>(QL_defaultEncoding(), QL_fromInternal(path));
  if (!buffer->isOpen())
    return false;
  m_stream.reset();
  m_buffer = std::move(buffer);
  m_stream = std::make_unique<std::istream>(m_buffer.get());
  m_path = path;
  m_lineNumber = 0;
  m_atEnd = false;
  advance();
  return true;
}

void TagLineIterator::advance() {
  if (!m_stream) {
    m_atEnd = true;
    return;
  }
  for (;;) {
    // A last line without a line end still arrives here; only a read that
    // gets nothing at all fails.
    std::getline(*m_stream, m_scratch);
    // A line too long for memory sets badbit too.
    if (m_buffer->readFailed() || m_stream->bad())
      failRead();
    if (m_stream->fail()) {
      m_atEnd = true;
      return;
    }
    ++m_lineNumber;
    if (m_scratch.empty() || m_scratch[0] != '<')
      continue;
    const void *close = std::memchr(m_scratch.data(), '>', m_scratch.size());
    if (!close)
      continue;
    const std::size_t tagEnd = static_cast<const char *>(close) - m_scratch.data();
    try {
      m_current.m_tag.assign(m_scratch, 1, tagEnd - 1);
    } catch (const std::bad_alloc &) {
      failForMemory(m_scratch.size());
    }
    // The previous line's storage serves the next read, unless a long line
    // made it grow.
    m_current.m_line.swap(m_scratch);
    U_releaseLongScratch(m_scratch);
    return;
  }
}

void TagLineIterator::failRead() {
  m_atEnd = true;
  throw U_UserException("Cannot read file: '" + m_path + "'.");
}

void TagLineIterator::failForMemory() { failForMemory(m_current.m_line.size()); }

void TagLineIterator::failForMemory(std::size_t lineLength) {
  m_atEnd = true;
  // The line's storage goes first: the room asked for is what the run leaves
  // without it.
  std::string().swap(m_current.m_line);
  std::string().swap(m_scratch);
  if (!memoryCannotHoldLine(lineLength))
    throw;
  failRead();
}
