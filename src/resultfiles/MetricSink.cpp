/*
 * Writes analysis records as lines of text to one metric stream shared by the whole process, which
 * is either standard output or a record file opened through an otranstreambuf. open, openDefault
 * and openAppend choose the target ("-" means standard output) and then call startStream, which
 * resets which relation kinds have been defined and the last "<S>" header. Each write method
 * builds one line and passes it to writeLine, which clears errno, writes, may flush, and raises
 * M_LYRCannotOpenMetricFile once the stream has failed. close flushes and ends a record file,
 * noting a file the run made so that M_removeMadeRecordFile or a signal handler can remove it. The
 * stream and the last header live in function statics shared by every M_MetricLYR, while
 * m_relationKinds belongs to each instance.
 */
#include "resultfiles/MetricSink.h"

#include "cmdline/OnceAnswer.h"
#include "cmdline/Options.h"
#include "cmdline/ProductEnvironment.h"
#include "foundation/FileIdentity.h"
#include "foundation/Location.h"
#include "foundation/TextConversion.h"
#include "foundation/TranStreambuf.h"
#include "platform/MadeFile.h"
#include "platform/Signals.h"
#include "resultfiles/Identifier.h"
#include "resultfiles/MetricFilePath.h"
#include "resultfiles/RecordFileFormat.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

namespace {

// The one metric stream of the process and the names of the open that made
// it, in the product's encoding, for the error of a write that fails.
struct MetricStream {
  // Points at std::cout, at owned, or is null while closed; every write method tests this pointer
  // first.
  std::ostream *stream = nullptr;
  std::unique_ptr<otranstreambuf> buffer;
  // The stream uses buffer without owning it; members are destroyed in reverse order, so owned
  // goes before the buffer it points at.
  std::unique_ptr<std::ostream> owned;
  // Kept in the product's encoding so that a later write failure can name the file without
  // converting it again.
  std::string file;
  // Unset for standard output: the default output directory then.
  std::optional<std::string> directory;
};

// Made on first use and shared by every sink, so opening through one M_MetricLYR replaces the
// stream of all of them.
MetricStream &metricStream() {
  static MetricStream stream;
  return stream;
}

// The file and the name of the last "<S>" header; a new stream starts with
// none (the null file and the empty name).
struct SymbolHeader {
  // Holds the canonical form of the file, which writeSymbolHeader compares against.
  U_Filename file;
  std::string name;
};

SymbolHeader &lastSymbolHeader() {
  static SymbolHeader header;
  return header;
}

// Holds the text that what() returns, so the pointer stays valid after the call; each later what()
// rebuilds this one shared string.
std::string &cannotWriteText() {
  static std::string text;
  return text;
}

// Example: directory "out", file "a.c", error 0 gives "Cannot write metric file for 'a.c' in
// output directory 'out'."; a nonzero error puts the strerror text in parentheses before the
// period.
std::string cannotWrite(const std::string &directory, const std::string &file, int error) {
  const std::string reason = error == 0 ? std::string() : " (" + std::string(std::strerror(error)) + ")";
  return "Cannot write metric file for '" + file + "' in output directory '" + directory + "'" + reason + ".";
}

// Raised right after the write that failed, with the errno it left (the
// writes clear errno first: 0 where the failure set none).
[[noreturn]] void throwWriteFailure() {
  // errno is read before anything else runs that could change it.
  const int error = errno;
  const MetricStream &stream = metricStream();
  // An unset directory means standard output, so the default output directory is reported instead.
  throw M_LYRCannotOpenMetricFile(stream.directory ? *stream.directory : QL_fromInternal(outputDirectory()),
                                  stream.file, error);
}

// Drops the record file's stream, if any; its buffer ends the file, and a
// failure of that goes unseen (only the close operation reports one).
void dropStream(MetricStream &stream) {
  // Detaches the buffer before either object is destroyed; destroying the buffer then ends the
  // file.
  if (stream.owned)
    stream.owned->rdbuf(nullptr);
  stream.owned.reset();
  stream.buffer.reset();
  stream.stream = nullptr;
}

void useStandardOutput(const std::string &file) {
  MetricStream &stream = metricStream();
  // Any record file open before is ended first, so only one target is open at a time.
  dropStream(stream);
  stream.stream = &std::cout;
  stream.file = QL_fromInternal(file);
  stream.directory.reset();
  platform::forgetMadeFile();
}

// The record file of the file in the directory, written anew or appended to.
void openRecordFile(const std::string &file, const std::string &directory, bool append) {
  // The record file's path is built from the directory and the file name, then converted to the
  // product's encoding.
  const std::string path = QL_fromInternal(metricFilePath(directory, file));
  std::unique_ptr<otranstreambuf> buffer;
  {
    // A fatal signal waits until the file that the opening makes is noted,
    // so that its handler can remove it.
    const platform::HeldSignals held;
    buffer = std::make_unique<otranstreambuf>(path, append);
    if (!buffer->isOpen()) {
      // errno is taken at once. Throwing here leaves the current stream untouched, because
      // dropStream runs only after a successful open.
      const int error = errno;
      throw M_LYRCannotOpenMetricFile(QL_fromInternal(directory), QL_fromInternal(file), error);
    }
    // Only a file that this opening made, not one found, is the run's to
    // remove.
    platform::noteMadeFile(buffer->fileMaking());
  }
  // The old stream is replaced only after the signal hold has ended and the new buffer has opened.
  MetricStream &stream = metricStream();
  dropStream(stream);
  // Moving the unique_ptr afterwards keeps the buffer's address, so the ostream's pointer stays
  // valid.
  stream.owned = std::make_unique<std::ostream>(buffer.get());
  stream.buffer = std::move(buffer);
  stream.stream = stream.owned.get();
  stream.file = QL_fromInternal(file);
  stream.directory = QL_fromInternal(directory);
}

// The comparison is made on the product-encoded form of the name.
bool isDashForStandardOutput(const std::string &file) { return QL_fromInternal(file) == "-"; }

template <class Description> std::string nameOf(const Description &description) {
  std::string name;
  description.name(name);
  return name;
}

template <class Description> std::string typeTextOf(const Description &description) {
  std::string text;
  description.typeText(text);
  return text;
}

std::string textOf(const MI_Text &description) {
  std::string text;
  description.text(text);
  return text;
}

// An unset entity is written as "-", so the line keeps its field count.
std::string entityText(const MI_EntityRef &entity) { return entity.isSet() ? nameOf(entity) : "-"; }

// A missing type is written as "-"; otherwise the type's text is built with ";" passed as its
// separator.
std::string typeText(const MI_TypeRef &type) {
  if (type.isNone())
    return "-";
  std::string text;
  type.text(text, ";");
  return text;
}

std::string lineText(const U_Location &location) { return std::to_string(location.getLine()); }

std::string columnText(const U_Location &location) { return std::to_string(location.getColumn()); }

// The access digit of a definition's digit queries.
template <class Description> const char *accessDigitOf(const Description &description) {
  // The four digit queries are combined by accessCode, and accessDigit maps the result to the text
  // that is appended.
  return accessDigit(
      accessCode(description.digit1(), description.digit2(), description.digit3(), description.digitPlus4()));
}

std::string defineLine(const std::string &name, const U_Location &location, std::uint32_t kind,
                       const char *nameSpace, const char *scope, const char *linkage, const std::string &type,
                       const std::string &flags) {
  // Fields in order: name, file, line, where letter, kind code, name space, scope, linkage, type,
  // flags. Empty flags become "-", so every define line has the same number of fields.
  return "<DEFINE> " + name + " " + metricFileText(location.getFile()) + " " + lineText(location) + " " +
         whereLetter(location) + " " + defineKindCode(kind) + " " + nameSpace + " " + scope + " " + linkage +
         " " + type + " " + (flags.empty() ? "-" : flags);
}

// An unset flag adds nothing, so flags concatenate: U and S set gives "US".
std::string flag(bool set, const char *letter) { return set ? letter : ""; }

} // namespace

M_LYRCannotOpenMetricFile::M_LYRCannotOpenMetricFile(const std::string &directory, const std::string &file,
                                                     int error)
    : U_UserException(cannotWrite(directory, file, error)), m_directory(directory), m_file(file),
      m_error(error) {}

const char *M_LYRCannotOpenMetricFile::what() const noexcept {
  try {
    // The text is rebuilt on every call; an allocation failure is caught because what() is
    // noexcept.
    cannotWriteText() = cannotWrite(m_directory, m_file, m_error);
  } catch (...) {
    // Without memory the text built last stands.
  }
  return cannotWriteText().c_str();
}

std::ostream &M_LYRCannotOpenMetricFile::print(std::ostream &out) const { return out << what(); }

M_MetricBase::~M_MetricBase() = default;

// Null while closed, so callers test this before building a line.
std::ostream *M_metricStream() { return metricStream().stream; }

void M_removeMadeRecordFile() {
  // Acts only while the stream is closed, so a file that is still open is never removed.
  if (!metricStream().stream)
    platform::removeMadeFileIfEmpty();
}

void M_MetricLYR::open(const std::string &file) {
  if (isDashForStandardOutput(file))
    useStandardOutput(file);
  else
    openRecordFile(file, outputDirectory(), false);
  // Runs only after the open succeeded; a throwing open leaves the previous relation kinds and
  // header state as they were.
  startStream();
}

void M_MetricLYR::openDefault(const std::string &file) {
  if (isDashForStandardOutput(file))
    useStandardOutput(file);
  else
    openAppend(file, outputDirectory());
  startStream();
}

void M_MetricLYR::openAppend(const std::string &file, const std::string &directory) {
  openRecordFile(file, directory, true);
  startStream();
}

void M_MetricLYR::startStream() {
  // A new stream starts without "<RDEF>" lines or an "<S>" header, so these are written again at
  // their first use.
  m_relationKinds = 0;
  lastSymbolHeader() = SymbolHeader();
}

void M_MetricLYR::flush() {
  std::ostream *stream = M_metricStream();
  if (!stream)
    return;
  // Cleared so that throwWriteFailure reports 0 when the failing flush set no errno.
  errno = 0;
  stream->flush();
  // Tests failbit and badbit, which also catches a failure left by an earlier write.
  if (!*stream)
    throwWriteFailure();
}

void M_MetricLYR::close() {
  MetricStream &state = metricStream();
  if (!state.stream)
    return;
  // Standard output is neither flushed nor closed; there is no buffer to end, because
  // useStandardOutput already dropped it.
  if (state.stream == &std::cout) {
    state.stream = nullptr;
    return;
  }
  // Taken out first, so that the stream is closed whatever fails below.
  const std::unique_ptr<otranstreambuf> buffer = std::move(state.buffer);
  const std::unique_ptr<std::ostream> stream = std::move(state.owned);
  state.stream = nullptr;
  // A stream that failed before had its failure reported then; its file is
  // ended without a second report.
  if (stream->fail())
    return;
  // Cleared so that the error reported is the one this flush leaves.
  errno = 0;
  stream->flush();
  // The result is read before rdbuf(nullptr), which sets badbit and would hide it.
  const bool written = !stream->fail();
  // Detached so that buffer->close() below ends the file without the ostream still referring to
  // the buffer.
  stream->rdbuf(nullptr);
  if (!written)
    throwWriteFailure();
  // A file translated into another encoding is made, if missing, only now:
  // it is noted as made by the opening would be, also when its writing fails.
  struct NoteMadeAtClose {
    const otranstreambuf &buffer;
    // Runs after buffer->close(), both when close returns normally and when it throws.
    ~NoteMadeAtClose() {
      if (buffer.fileMaking().made)
        platform::noteMadeFile(buffer.fileMaking());
    }
  } noting{*buffer};
  // May throw; noting is destroyed first, then stream, then buffer, in reverse order of
  // declaration.
  buffer->close();
}

void M_MetricLYR::writeLine(const std::string &line) {
  std::ostream *stream = M_metricStream();
  if (!stream)
    return;
  // Cleared so that a failure which sets no errno is reported with 0.
  errno = 0;
  *stream << line << '\n';
  // The debug flag is read through a static C_OnceAnswer shared by every call and every sink.
  static C_OnceAnswer<bool> alwaysFlush([] { return debugFlag("always-flush"); });
  if (alwaysFlush.get())
    stream->flush();
  // Checked after the optional flush, so a failed flush raises here as well.
  if (!*stream)
    throwWriteFailure();
}

void M_MetricLYR::writeSymbolHeader(const QL_Filename &file, const std::string &name) {
  SymbolHeader &last = lastSymbolHeader();
  // Comparing canonical names keeps two spellings of the same file from repeating the header.
  if (last.file == file.canonical() && last.name == name)
    return;
  writeLine("<S>");
  writeLine("<S>STFIL " + metricFileText(file));
  writeLine("<S>STNAM " + name);
  // Recorded only after all three lines were written; if a write throws, the header is written
  // again next time.
  last = {file.canonical(), name};
}

void M_MetricLYR::writeEntityMetric(const char *metric, const QL_Filename &file, const std::string &name,
                                    const std::string &value) {
  // Returns early so that a closed stream never updates the stored header.
  if (!M_metricStream())
    return;
  writeSymbolHeader(file, name);
  writeLine(std::string("<S>") + metric + " " + value);
}

void M_MetricLYR::writeSymbolMetric(const char *metric, const MI_Symbol &symbol, const std::string &value) {
  if (!M_metricStream())
    return;
  const U_Location location = symbol.location();
  // A symbol with no location is given a null QL_Filename.
  writeEntityMetric(metric, location.isSet() ? location.getFile() : QL_Filename(), nameOf(symbol), value);
}

void M_MetricLYR::writeFileMetric(const char *metric, const QL_Filename &file, const std::string &value) {
  if (!M_metricStream())
    return;
  // A file metric uses the file's own metric text as the entity name in the "<S>" header.
  writeEntityMetric(metric, file, metricFileText(file), value);
}

void M_MetricLYR::writeFileMetric2(const char *metric, const QL_Filename &file, const std::string &value) {
  writeFileMetric(metric, file, value);
}

void M_MetricLYR::writeRelation(const U_Location &location, std::uint32_t kind, const std::string &from,
                                const std::string &to, std::uint32_t flags) {
  // Kinds that isRelationKind rejects write nothing, not even "<RDEF>".
  if (!M_metricStream() || !isRelationKind(kind))
    return;
  const std::string letter = relationKindLetter(kind);
  // Example: kind 3 gives bit 8. Accepted kinds are small enough for the shift to stay within 32
  // bits.
  const std::uint32_t bit = std::uint32_t{1} << kind;
  if (!(m_relationKinds & bit)) {
    // The bit is set before the line is written, so a throwing write does not cause a second
    // "<RDEF>" line later.
    m_relationKinds |= bit;
    writeLine("<RDEF> " + letter + " " + relationKindName(kind));
  }
  // Include relations relate files.
  const bool files = kind == 1;
  // For kind 1, both ends are written through metricFileNameText; other kinds write from and to as
  // given.
  writeLine("<R>" + letter + " " + (files ? metricFileNameText(from) : from) + " " +
            (files ? metricFileNameText(to) : to) + " " + lineText(location) + " " +
            relationFlagText(flags, kind));
}

void M_MetricLYR::writeExternal(const U_Location &location, std::uint32_t kind, const std::string &name,
                                const std::string &text) {
  if (!M_metricStream())
    return;
  // Kind 1 writes the given text in the third field; other kinds write the location's file
  // instead.
  writeLine(std::string("<EXT") + externalKindLetter(kind) + "> " + name + " " +
            (kind == 1 ? text : metricFileText(location.getFile())) + " " + lineText(location));
}

void M_MetricLYR::writeDefineTG(const MI_DefineTG &define, std::uint32_t kind) {
  if (!M_metricStream())
    return;
  std::string flags = flag(define.flagU(), "U");
  // Only kind 0 adds a second letter: "D" when set, otherwise "A" if set, so D takes precedence
  // over A.
  if (kind == 0)
    flags += define.flagD() ? "D" : flag(define.flagA(), "A");
  writeLine(defineLine(nameOf(define), define.location(), kind, "TG", metricScopeLetter(define.scope()), "X",
                       typeTextOf(define), flags));
}

void M_MetricLYR::writeDefineOT(const MI_DefineName &define, std::uint32_t kind) {
  if (!M_metricStream())
    return;
  writeLine(defineLine(nameOf(define), define.location(), kind, "OT", metricScopeLetter(define.scope()), "N",
                       typeTextOf(define), flag(define.flagU(), "U")));
}

void M_MetricLYR::writeDefineTG2(const MI_DefineName &define, std::uint32_t kind) {
  if (!M_metricStream())
    return;
  writeLine(defineLine(nameOf(define), define.location(), kind, "TG", metricScopeLetter(define.scope()), "X",
                       typeTextOf(define), flag(define.flagU(), "U")));
}

void M_MetricLYR::writeDefineOF(const MI_DefineOF &define, std::uint32_t kind) {
  if (!M_metricStream())
    return;
  // "G" replaces "T" when both are set; the access digit always comes last. Example: U, S and G
  // set gives "USG" followed by the digit.
  const std::string flags = flag(define.flagU(), "U") + flag(define.flagP(), "P") +
                            flag(define.flagV(), "V") + flag(define.flagS(), "S") +
                            flag(define.flagI(), "I") + (define.flagG() ? "G" : flag(define.flagT(), "T")) +
                            accessDigitOf(define);
  writeLine(defineLine(nameOf(define), define.location(), kind, "OF", metricScopeLetter(define.scope()),
                       define.linkageI() ? "I" : "X", typeTextOf(define), flags));
}

void M_MetricLYR::writeDefineOV(const MI_DefineOV &define, std::uint32_t kind) {
  if (!M_metricStream())
    return;
  const std::uint32_t scope = define.scope();
  // "I" wins over "X". With neither set, scope 1 gives "N" and any other scope gives "X".
  const char *linkage = define.linkageI() ? "I" : (define.linkageX() ? "X" : (scope == 1 ? "N" : "X"));
  const std::string flags = flag(define.flagU(), "U") + flag(define.flagS(), "S") +
                            flag(define.flagR(), "R") + accessDigitOf(define);
  writeLine(defineLine(nameOf(define), define.location(), kind, "OV", metricScopeLetter(scope), linkage,
                       typeTextOf(define), flags));
}

void M_MetricLYR::writeDefineOV2(const MI_DefineOV2 &define, std::uint32_t kind) {
  if (!M_metricStream())
    return;
  const std::string flags = flag(define.flagS(), "S") + flag(define.flagU(), "U") + accessDigitOf(define);
  // The type field holds "nb" or "ub" instead of the type's text.
  writeLine(defineLine(nameOf(define), define.location(), kind, "OV", metricScopeLetter(define.scope()), "X",
                       define.isNb() ? "nb" : "ub", flags));
}

void M_MetricLYR::writeDefineOE(const MI_DefineName &define, std::uint32_t kind) {
  if (!M_metricStream())
    return;
  writeLine(defineLine(nameOf(define), define.location(), kind, "OE", metricScopeLetter(define.scope()), "N",
                       typeTextOf(define), flag(define.flagU(), "U")));
}

void M_MetricLYR::writeDefineLB(const U_Location &location, const U_Identifier &name, std::uint32_t kind) {
  if (!M_metricStream())
    return;
  // A label has no name space, type or flags; it is written with "LB", "N", "N" and two "-"
  // fields.
  writeLine(defineLine(name.text(), location, kind, "LB", "N", "N", "-", "-"));
}

void M_MetricLYR::writeDefineOMFunction(const U_Location &location, const U_Identifier &name,
                                        std::uint32_t kind) {
  if (!M_metricStream())
    return;
  // The function and object variants differ only in the final flag, "F" here and "O" in
  // writeDefineOMObject.
  writeLine(defineLine(name.text(), location, kind, "OM", "-", "-", "-", "F"));
}

void M_MetricLYR::writeDefineOMObject(const U_Location &location, const U_Identifier &name,
                                      std::uint32_t kind) {
  if (!M_metricStream())
    return;
  writeLine(defineLine(name.text(), location, kind, "OM", "-", "-", "-", "O"));
}

// There is no stream test here; writeLine drops the line while the stream is closed. Example: {3,
// 5} gives "<CTLGN> 3 5", and an empty vector gives "<CTLGN>".
void M_MetricLYR::writeControlGraphNodes(const std::vector<std::int32_t> &nodes) {
  std::string line = "<CTLGN>";
  for (const std::int32_t node : nodes) {
    line += ' ';
    line += std::to_string(node);
  }
  writeLine(line);
}

void M_MetricLYR::writeControlGraphEdge(std::uint32_t from, std::uint32_t to) {
  // Both node numbers are printed as signed 32-bit values.
  writeLine("<CTLG> " + std::to_string(static_cast<std::int32_t>(from)) + " " +
            std::to_string(static_cast<std::int32_t>(to)));
}

void M_MetricLYR::writeControlGraphEntity(const MI_EntityRef &entity) {
  if (!M_metricStream())
    return;
  writeLine("<CTLG> " + entityText(entity) + " 1");
}

void M_MetricLYR::writeAlloc(const MI_Text &allocated, std::uint32_t kind, const U_Location &location) {
  if (!M_metricStream())
    return;
  writeLine("<ALLOC> " + textOf(allocated) + " " + allocationKindWord(kind) + " " +
            metricFileText(location.getFile()) + " " + lineText(location) + " " + columnText(location));
}

void M_MetricLYR::writeThrowsE(const MI_EntityRef &entity, const MI_TypeRef &type) {
  if (!M_metricStream())
    return;
  writeLine("<THROWS> " + entityText(entity) + " E " + typeText(type));
}

void M_MetricLYR::writeThrowsT(const MI_EntityRef &entity, const MI_Text &thrown) {
  if (!M_metricStream())
    return;
  writeLine("<THROWS> " + entityText(entity) + " T " + textOf(thrown));
}

void M_MetricLYR::writeThrowsC(const MI_EntityRef &entity, const MI_Text &caught, const MI_TypeRef &type) {
  if (!M_metricStream())
    return;
  writeLine("<THROWS> " + entityText(entity) + " C " + textOf(caught) + " " + typeText(type));
}

void M_MetricLYR::writePragma(const U_Location &location, const std::string &text) {
  if (!M_metricStream())
    return;
  writeLine("<PRAGMA> " + metricFileText(location.getFile()) + " " + lineText(location) + " " + text);
}

void M_MetricLYR::writeLocation(const std::string &text, const U_Location &location) {
  if (!M_metricStream())
    return;
  writeLine("<LOC> " + text + " " + metricFileText(location.getFile()) + " " + lineText(location) + " " +
            columnText(location));
}

void M_MetricLYR::writeLocation(const std::string &text, const QL_Filename &file) {
  if (!M_metricStream())
    return;
  writeLine("<LOC> " + text + " " + metricFileText(file));
}

void M_MetricLYR::writeLocation(const std::string &text, const QL_Filename &file, const std::string &text2) {
  if (!M_metricStream())
    return;
  writeLine("<LOC> " + text + " " + metricFileText(file) + " " + text2);
}

void M_MetricLYR::writeMessage(const std::string &first, const std::string &second) {
  // There is no stream test here; writeLine drops the message while the stream is closed.
  writeLine("<MSG> " + first + " " + second);
}

void M_MetricLYR::writeLiteral(const MI_LiteralBase &literal, const MI_Text &second) {
  if (!M_metricStream())
    return;
  std::string text;
  // The text and suffix are filled in through output parameters before the line is built.
  literal.text(text);
  std::string suffix;
  literal.suffix(suffix);
  const U_Location &location = literal.location();
  // Fields in order: text, suffix, k letter, file, line, column, include letter, kind, second
  // text, scope letter, type letter.
  writeLine("<LIT> " + text + " " + suffix + " " + literalKLetter(literal.kCode()) + " " +
            metricFileText(literal.file()) + " " + lineText(location) + " " + columnText(location) + " " +
            literal.includeLetter() + " " + literalKindText(literal.kind()) + " " + textOf(second) + " " +
            metricScopeLetter(static_cast<std::uint32_t>(literal.scope())) + " " +
            literalTypeLetter(literal.type()));
}
