/*
 * Opens files of any encoding kind and gives a C stream of their text in the internal encoding.
 * For none and EUC, open reads the file itself, passing over a UTF-8 mark when asked. UTF and the
 * byte-converted kinds are first written into a temporary copy, through QL_translateFileToFile or
 * through QL_convertFile with translateToInternal, and openCopy then opens that copy. discardCopy
 * removes the copy and clears the path; close calls it after closing the stream.
 * QL_FileTranslatorPtr counts the handles that share one translator and deletes it when the count
 * reaches zero.
 */
#include "foundation/FileTranslator.h"

#include "foundation/CountedString.h"
#include "foundation/Destination.h"
#include "foundation/JapaneseConverters.h"
#include "foundation/Language.h"
#include "foundation/Source.h"
#include "foundation/TempFileName.h"
#include "foundation/TranslateException.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The bytes that the opening passes over when the file begins with them.
std::string_view leadToPass(QL_Utf8Mark mark) {
  // With kept, the lead is empty, so no bytes are passed over.
  return mark == QL_Utf8Mark::skipped ? kUtf8Mark : std::string_view();
}

} // namespace

QL_FileTranslator::QL_FileTranslator(QL_EncodingKind kind, const std::string &tempDir) : m_tempDir(tempDir) {
  m_kind.kind = kind;
}

QL_FileTranslator::~QL_FileTranslator() { close(); }

std::FILE *QL_FileTranslator::open(const std::string &path, bool binary, QL_Utf8Mark mark) {
  const char *mode = binary ? "rb" : "r";
  switch (encodingKindOf(m_kind)) {
  case eceInvalid:
    throw QL_InvalidEncodingException();
  case eceNone:
  case eceEUC:
    // The path is recorded even when the open fails and m_file is null.
    m_file = platform::openTextFilePast(path, mode, leadToPass(mark));
    m_path = path;
    m_isTemporary = false;
    return m_file;
  case eceUTF:
    // The translation drops a UTF-8 mark at the start itself; passing over
    // it first would let bytes behind it be taken for another signature.
    return openUtf(path, mode);
  default:
    // The mark goes before the conversion, which would turn it into other
    // bytes (0xEF is a Shift_JIS lead byte).
    return openByteConverted(path, mode, leadToPass(mark));
  }
}

std::FILE *QL_FileTranslator::openUtf(const std::string &path, const char *mode) {
  // The path and temporary flag are set before translating, so discardCopy can remove a partly
  // written copy.
  m_path = QL_fromInternal(makeTempFileName(m_tempDir));
  m_isTemporary = true;
  bool translated = false;
  try {
    translated = QL_translateFileToFile(m_path, QL_utfTargetEncoding(), path, eceUTF);
  } catch (...) {
    discardCopy();
    throw;
  }
  // A false result removes the copy and gives null, just as for a file that cannot be opened.
  if (!translated) {
    discardCopy();
    return nullptr;
  }
  return openCopy(mode);
}

std::FILE *QL_FileTranslator::openByteConverted(const std::string &path, const char *mode,
                                                std::string_view lead) {
  FileSource source;
  // The source is opened before a temporary name is made, so an unreadable file gives null and
  // leaves no copy behind.
  if (!source.open(CountedString(path), lead))
    return nullptr;
  m_path = QL_fromInternal(makeTempFileName(m_tempDir));
  m_isTemporary = true;
  try {
    QL_convertFile(source, path, m_path,
                   [this](Source &in, Destination &out) { translateToInternal(in, out); });
  } catch (...) {
    discardCopy();
    throw;
  }
  return openCopy(mode);
}

std::FILE *QL_FileTranslator::openCopy(const char *mode) {
  m_file = platform::openTextFile(m_path, mode);
  if (!m_file) {
    // The name is copied because discardCopy clears m_path before the exception needs it.
    const std::string name = m_path;
    discardCopy();
    throw QL_TranslateFileOpenException(name);
  }
  return m_file;
}

void QL_FileTranslator::discardCopy() {
  // Only a temporary copy is removed, never the original file. The path is cleared in both cases.
  if (m_isTemporary && !m_path.empty())
    platform::removeFile(m_path);
  m_isTemporary = false;
  m_path.clear();
}

void QL_FileTranslator::close() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  // A file opened directly keeps its path after close. Only a copy's path is cleared.
  if (m_isTemporary)
    discardCopy();
}

void QL_FileTranslator::translateToInternal(Source &source, Destination &destination) {
  switch (encodingKindOf(m_kind)) {
  case eceSJIS:
    QL_sjisToEuc(source, destination);
    break;
  case eceOldJIS:
  case eceNewJIS:
  case eceNECJIS:
    QL_jisToEuc(source, destination);
    break;
  default:
    // The UTF, none and EUC kinds never come here from open, so any kind left over is invalid.
    throw QL_InvalidEncodingException();
  }
}

QL_FileTranslatorPtr::QL_FileTranslatorPtr(QL_FileTranslator *translator)
    : m_block(translator ? new Block{translator, 1} : nullptr) {}

QL_FileTranslatorPtr::QL_FileTranslatorPtr(const QL_FileTranslatorPtr &other) : m_block(other.m_block) {
  if (m_block)
    ++m_block->count;
}

QL_FileTranslatorPtr &QL_FileTranslatorPtr::operator=(const QL_FileTranslatorPtr &other) {
  // Assigning a handle that shares the same block changes no count. The other block's count rises
  // before release, so the shared translator never drops to zero in between.
  if (other.m_block == m_block)
    return *this;
  if (other.m_block)
    ++other.m_block->count;
  release();
  m_block = other.m_block;
  return *this;
}

QL_FileTranslatorPtr::~QL_FileTranslatorPtr() { release(); }

void QL_FileTranslatorPtr::release() {
  // The last handle deletes the translator, whose destructor closes the stream and removes any
  // copy, and then the block.
  if (m_block && --m_block->count == 0) {
    delete m_block->translator;
    delete m_block;
  }
  m_block = nullptr;
}
