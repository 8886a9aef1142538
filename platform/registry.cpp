/*
 * Keeps two in-memory registry trees, one for HKEY_LOCAL_MACHINE and one for HKEY_CURRENT_USER,
 * and mirrors each to its own .reg file in the home folder, all behind one recursive lock.
 * RegistryLoad must run first: it sets the home folder, parses both files, merges in each root's
 * share of the defaults file, and saves any tree that gained keys or has no file yet. Getters
 * resolve through Find, and setters go through Store, which rewrites the whole file through Save
 * after each real change. Deletion saves too. Find and Store take no lock themselves, so every
 * public function takes it before calling them.
 */
#include "platform/registry.h"

#include <mutex>

#include "platform/files.h"
#include "platform/registry_file.h"
#include "platform/text.h"

namespace {

constexpr std::u16string_view kRootNames[] = {u"HKEY_LOCAL_MACHINE", u"HKEY_CURRENT_USER"};
constexpr const char* kFileNames[] = {"system.reg", "user.reg"};
constexpr char kDefaultsFile[] = "registry.default.reg";

// Touched from every thread that reads plug-in tables; one lock guards all of it.
std::recursive_mutex registryLock;
RegistryTree trees[2];
bool unsaved[2] = {false, false};  // a write failed: the file lags behind the tree
std::string homeFolder;

// Every root other than LocalMachine maps to index 1, the current-user tree.
int Index(RegistryRoot root) {
  return root == RegistryRoot::LocalMachine ? 0 : 1;
}

std::string FilePath(int index) {
  return homeFolder + "/" + kFileNames[index];
}

bool Save(int index) {
  // With no home folder, such as before RegistryLoad has run, nothing is written and success is
  // reported, so changes live only in memory.
  if (homeFolder.empty()) return true;
  const std::string text = FormatRegistryText(trees[index]);
  // A failed write sets the flag, so Store rewrites the file even when the same value is set again
  // later.
  unsaved[index] = !WriteFileAtomic(FilePath(index), text.data(), text.size());
  return !unsaved[index];
}

const RegistryValue* Find(RegistryRoot root, std::u16string_view key, std::u16string_view name) {
  const RegistryTree& tree = trees[Index(root)];
  const auto entry = tree.find(RegistryKeyId(kRootNames[Index(root)], key));
  if (entry == tree.end()) return nullptr;
  // Names are lower-cased, so "ACTimeout" and "actimeout" find the same value.
  const auto value = entry->second.values.find(WideLower(name));
  // Points into the tree's map, so it stays usable only until that value is erased or the trees
  // are reloaded.
  return value == entry->second.values.end() ? nullptr : &value->second;
}

bool Store(RegistryRoot root, std::u16string_view key, RegistryValue value) {
  const int index = Index(root);
  const std::u16string rootName(kRootNames[index]);
  auto [entry, added] = trees[index].try_emplace(RegistryKeyId(rootName, key));
  // A new key keeps the root and path spelling of this first write; later writes with other casing
  // find it through the lower-cased id.
  if (added) entry->second = RegistryKey{.root = rootName, .path = std::u16string(key)};
  auto [stored, isNew] = entry->second.values.try_emplace(WideLower(value.name));
  // Writing a value it already holds leaves the file alone: every write is a synced rewrite of
  // the whole file, and some values (the backlight hold's) are set again at every item.
  if (!isNew && !unsaved[index] && stored->second == value) return true;
  stored->second = std::move(value);
  return Save(index);
}

}  // namespace

// The lock is recursive, and this reload replaces both trees wholesale, dropping any unsaved
// marks.
void RegistryLoad(const std::string& home, const std::string& defaultsFile) {
  std::lock_guard<std::recursive_mutex> hold(registryLock);
  homeFolder = home;
  RegistryTree defaults;
  std::string text;
  // A missing or unreadable defaults file leaves `defaults` empty, so only the users' files count.
  if (ReadWholeFile(defaultsFile, &text)) ParseRegistryText(text, &defaults);
  for (int index = 0; index < 2; ++index) {
    trees[index].clear();
    unsaved[index] = false;
    // A missing file leaves its tree empty, ready for the defaults.
    if (ReadWholeFile(FilePath(index), &text)) ParseRegistryText(text, &trees[index]);
  }
  // Defaults name both roots; each file keeps only its own root.
  for (int index = 0; index < 2; ++index) {
    RegistryTree ownDefaults;
    for (const auto& [id, key] : defaults)
      if (WideLower(key.root) == WideLower(kRootNames[index])) ownDefaults.emplace(id, key);
    // A tree is saved when the merge added keys, or when its file is absent. A first run therefore
    // writes both files even if there are no defaults.
    if (MergeRegistryDefaults(ownDefaults, &trees[index]) || !FileExists(FilePath(index)))
      Save(index);
  }
}

void RegistryLoadDefault() {
  RegistryLoad(PlayerHome(), ExecutableFolder() + "/" + kDefaultsFile);
}

bool RegistryKeyExists(RegistryRoot root, std::u16string_view key) {
  std::lock_guard<std::recursive_mutex> hold(registryLock);
  return trees[Index(root)].count(RegistryKeyId(kRootNames[Index(root)], key)) != 0;
}

bool RegistryGetString(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                       std::u16string* value) {
  std::lock_guard<std::recursive_mutex> hold(registryLock);
  const RegistryValue* found = Find(root, key, name);
  if (!found) return false;
  *value = found->isNumber ? Utf8ToWide(std::to_string(found->number)) : found->text;
  return true;
}

bool RegistryGetNumber(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                       uint32_t* value) {
  std::lock_guard<std::recursive_mutex> hold(registryLock);
  const RegistryValue* found = Find(root, key, name);
  if (!found) return false;
  if (found->isNumber) {
    *value = found->number;
    return true;
  }
  const std::string digits = WideToUtf8(found->text);
  // Only plain decimal digits are accepted. Signs, spaces or hex text give false and leave `value`
  // unchanged.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = static_cast<uint32_t>(std::stoull(digits.substr(0, 10)));
  return true;
}

bool RegistrySetString(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                       std::u16string_view value) {
  std::lock_guard<std::recursive_mutex> hold(registryLock);
  return Store(root, key, {.name = std::u16string(name), .text = std::u16string(value)});
}

bool RegistrySetNumber(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                       uint32_t value) {
  std::lock_guard<std::recursive_mutex> hold(registryLock);
  return Store(root, key, {.name = std::u16string(name), .isNumber = true, .number = value});
}

bool RegistryDeleteValue(RegistryRoot root, std::u16string_view key, std::u16string_view name) {
  std::lock_guard<std::recursive_mutex> hold(registryLock);
  RegistryTree& tree = trees[Index(root)];
  const auto entry = tree.find(RegistryKeyId(kRootNames[Index(root)], key));
  // A missing key or value returns false without saving, and a key whose last value is erased
  // stays in the tree.
  if (entry == tree.end() || entry->second.values.erase(WideLower(name)) == 0) return false;
  return Save(Index(root));
}
