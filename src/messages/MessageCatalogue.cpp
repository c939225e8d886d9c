/*
 * Builds, caches and serves the message catalogue, which maps message numbers to entries. Entries
 * are read from the product's message file and then, when a user file is asked for, from that user
 * file into the same map. messageCatalogue keeps one catalogue together with the mode it was built
 * for, and builds a new one only when none is cached or the mode differs. The reset functions
 * always rebuild, after clearing the level table. The mode reaches readMessageFile as its
 * higherWins argument.
 */
#include "messages/MessageCatalogue.h"

#include "cmdline/Options.h"
#include "cmdline/ProductEnvironment.h"
#include "foundation/FileSystem.h"
#include "foundation/TextConversion.h"
#include "messages/MessageFileReader.h"
#include "platform/Signals.h"

namespace {

// The cached catalogue and the mode it was built for; released at exit.
struct CatalogueCache {
  P_CountedPtr<M_MessageCatalogue> catalogue;
  // Compared by messageCatalogue, so that asking for the other mode replaces the catalogue.
  bool mode = false;
};

// A function-local static, so the cache is constructed on its first use.
CatalogueCache &cache() {
  static CatalogueCache instance;
  return instance;
}

// The default file, then the user file at the path when one is given.
P_CountedPtr<M_MessageCatalogue> buildCatalogue(bool mode, const std::string *userPath) {
  P_CountedPtr<M_MessageCatalogue> catalogue = P_makeCounted<M_MessageCatalogue>();
  catalogue->setDefaultFilePath(productMessageFile());
  // Without its message file the installation gives every message the
  // default entry: said once, when the catalogue is built.
  if (!readMessageFile(catalogue->defaultFilePath(), catalogue->messages(), mode))
    platform::writeLineToStandardError("Warning - Can't open message file " +
                                       QL_fromInternal(catalogue->defaultFilePath()));
  // Cleared here so that a catalogue built without a user path never reports one as read.
  catalogue->setUserFileRead(false);
  if (!userPath)
    return catalogue;
  // The path is recorded even when the file then fails to read. Each file gets its own parser, so
  // the user file's first entry for a number replaces the default file's entry, and only repeats
  // within one file are settled by mode.
  catalogue->setUserFilePath(*userPath);
  // A file that exists but does not open (a directory, no permission) is
  // reported like a missing one rather than passed over in silence.
  if (QL_exists(*userPath) && readMessageFile(*userPath, catalogue->messages(), mode))
    catalogue->setUserFileRead(true);
  else
    platform::writeLineToStandardError("Warning - Can't open user defined message file " +
                                       QL_fromInternal(*userPath));
  return catalogue;
}

void replaceCache(P_CountedPtr<M_MessageCatalogue> catalogue, bool mode) {
  cache().catalogue = std::move(catalogue);
  cache().mode = mode;
}

} // namespace

std::int32_t M_MessageEntry::levelNumber() const { return ::levelNumber(m_level); }

std::string M_MessageEntry::levelDescription() const { return ::levelDescription(m_level); }

std::string M_MessageEntry::levelName() const { return m_level.text(); }

const M_MessageEntry &M_defaultMessageEntry() {
  // Built once, on first use; it is the entry for every number that no file gave.
  static const M_MessageEntry entry("Unknown error", std::string(), internSimpleString("fatal"));
  return entry;
}

const M_MessageEntry &M_MessageCatalogue::entry(std::int32_t number) const {
  const auto found = m_messages.find(number);
  // With only message 5 read, entry(7) returns the "Unknown error" entry at level "fatal".
  return found == m_messages.end() ? M_defaultMessageEntry() : found->second;
}

P_CountedPtr<M_MessageCatalogue> buildMessageCatalogue(bool mode) {
  // An empty user-file option means the default file alone is read; otherwise userMessageFile
  // gives the path.
  if (C_optUsrFile().getValue().empty())
    return buildCatalogue(mode, nullptr);
  const std::string userPath = userMessageFile();
  return buildCatalogue(mode, &userPath);
}

P_CountedPtr<M_MessageCatalogue> buildMessageCatalogueFor(const std::string &userFileName,
                                                          const std::string &directory, bool mode) {
  if (userFileName.empty())
    return buildCatalogue(mode, nullptr);
  // The file name is looked up against the given directory through findProductFile.
  const std::string userPath = findProductFile(userFileName, directory);
  return buildCatalogue(mode, &userPath);
}

P_CountedPtr<M_MessageCatalogue> messageCatalogue(bool mode) {
  // If the cache was built for mode false and mode true is asked for, the whole catalogue is
  // rebuilt and replaced.
  if (!cache().catalogue.isSet() || cache().mode != mode)
    replaceCache(buildMessageCatalogue(mode), mode);
  return cache().catalogue;
}

P_CountedPtr<M_MessageCatalogue> messageCatalogue() { return messageCatalogue(C_optStandard().value()); }

void resetMessageCatalogue(bool mode) {
  // The level table is cleared before the files are read again, so levels come only from the newly
  // read files.
  clearLevelTable();
  replaceCache(buildMessageCatalogue(mode), mode);
}

void resetMessageCatalogueFor(const std::string &userFileName, const std::string &directory, bool mode) {
  clearLevelTable();
  replaceCache(buildMessageCatalogueFor(userFileName, directory, mode), mode);
}

const M_MessageEntry &getMessageEntry(std::int32_t number) {
  // This fills the cache for the standard option's mode. The returned reference points into that
  // cached catalogue, which a later reset or mode change replaces.
  messageCatalogue();
  return cache().catalogue->entry(number);
}

std::int32_t highestMessageNumber() {
  const P_CountedPtr<M_MessageCatalogue> catalogue = messageCatalogue();
  const M_MessageMap &messages = catalogue->messages();
  // The map's last key, or 0 when no message was read.
  return messages.empty() ? 0 : messages.rbegin()->first;
}

void M_forgetMessageCatalogue() {
  // After this the cache is unset, so the next messageCatalogue call rebuilds it. Unlike the
  // resets, this also clears the level display names.
  cache().catalogue.release();
  clearLevelTable();
  clearLevelDisplayNames();
}
