/*
 * Byte sources behind one Get/Unget interface, where Get gives 0 to 255 or -1. FileSource reads
 * through C stdio, keeps its own pushback stack, and tracks the end of the file and failed reads.
 * StringSource steps an index through a CountedString. StreamSource reads a caller's istream, with
 * its own pushback stack.
 */
#include "foundation/Source.h"

#include "platform/TextFile.h"

#include <cerrno>
#include <istream>

Source::~Source() = default;

void Source::Close() {}

FileSource::FileSource() = default;

bool FileSource::open(CountedString path, std::string_view lead) {
  Close();
  // Success is what fopen returns, whatever errno holds afterwards.
  pfile = platform::openTextFilePast(path.text(), "rb", lead);
  // A failed open leaves the source at its end, so Get gives -1.
  m_atEnd = pfile == nullptr;
  m_readFailed = false;
  return pfile != nullptr;
}

void FileSource::Close() {
  m_atEnd = true;
  // The pushback is cleared, so bytes given back from an earlier file never come out of the next
  // one.
  m_pushback.clear();
  if (pfile) {
    std::fclose(pfile);
    pfile = nullptr;
  }
}

int FileSource::Get() {
  // Bytes given back are served even after the end of the file has been reached.
  if (!m_pushback.empty())
    return m_pushback.pop();
  if (m_atEnd)
    return -1;
  if (!pfile) {
    std::fputs("FileSource::Get called when pfile is null!\n", stderr);
    return -1;
  }
  // errno is cleared so the message reports this read's error only.
  errno = 0;
  int c = std::fgetc(pfile);
  if (c != EOF)
    return c;
  if (std::ferror(pfile)) {
    // A read error ends this call only: the next call tries again.
    std::fprintf(stderr, "FileSource::Get got error %d, char %c (%d).\n", errno, c, c);
    std::clearerr(pfile);
    m_readFailed = true;
    return -1;
  }
  // Once at the end, later calls no longer touch the stream.
  m_atEnd = true;
  return -1;
}

void FileSource::Unget(int byte) {
  if (byte >= 0)
    m_pushback.push(byte);
}

bool StringSource::setText(CountedString text) {
  m_text = text;
  m_position = 0;
  return true;
}

void StringSource::Close() {
  m_text = CountedString();
  m_position = 0;
}

int StringSource::Get() {
  if (m_position >= m_text.length())
    return -1;
  // The cast keeps bytes above 127 from turning negative and being taken for the end.
  return static_cast<unsigned char>(m_text.text()[m_position++]);
}

void StringSource::Unget(int byte) {
  // After -1 at the end, the byte is negative, so the position stays put.
  if (byte >= 0 && m_position != 0)
    --m_position;
}

int StreamSource::Get() {
  if (!m_pushback.empty())
    return m_pushback.pop();
  if (!m_in)
    return -1;
  std::istream::int_type c = m_in->get();
  if (std::istream::traits_type::eq_int_type(c, std::istream::traits_type::eof()))
    return -1;
  // The cast to unsigned char keeps the byte in the range 0 to 255.
  return static_cast<unsigned char>(std::istream::traits_type::to_char_type(c));
}

void StreamSource::Unget(int byte) {
  if (m_in && byte >= 0)
    m_pushback.push(byte);
}
