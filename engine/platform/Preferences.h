#ifndef ENGINE_PLATFORM_PREFERENCES_H
#define ENGINE_PLATFORM_PREFERENCES_H

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// The player's stored settings and progress: strings, integers and floats by key, in three separate
// maps (the same key may hold a value of each kind). Changes stay in memory until Save().
//
// On disk it is one JSON object in <folder>/prefs.json:
//   {"strings": {"key": "text"}, "ints": {"key": 3}, "floats": {"key": 0.5}}
// Floats are JSON numbers, so the file reads the same under every locale.
class Preferences {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    // Forgets every value and reads <folder>/prefs.json; later saves go to the same file.
    // A missing file gives empty maps without a message. A file that cannot be read, is not JSON or is
    // not an object gives empty maps and is set aside as prefs.json.bad-<n> (the first n not taken), so
    // no save writes over what it still holds; one warning names the file and where it went. Entries
    // of the wrong type (a string among the ints, a fraction or an out-of-range number among the ints,
    // anything but a number among the floats, a number too large for a double anywhere, a section that
    // is not an object) are dropped and reported in one warning; the well-typed entries are kept, so
    // one damaged value does not reset every setting.
    void Load(const std::filesystem::path& folder);

    // Writes every value to the file of the last Load, atomically: a temporary file in the same folder is
    // written and synced, renamed over prefs.json, and the folder synced, so a crash or power cut leaves
    // either the old or the new file. Creates the folder when missing. Returns false when nothing could
    // be written (no Load yet, folder not creatable or read-only, disk full, an unreadable file that
    // could not be set aside); the previous file then stays as it was. The first failure logs one error
    // with the system's reason; later ones stay quiet until a save works again.
    bool Save() const;

    // The file that Load read and Save writes; empty before the first Load.
    const std::filesystem::path& FilePath() const { return file_; }

    // The stored value of that kind, or `fallback` when the key holds none of that kind.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    // A value that is not finite cannot be stored in JSON: it is refused with a warning and the key keeps
    // its previous value.
    void SetFloat(std::string_view key, float value);

    // True when the key holds a value of any kind.
    bool HasKey(std::string_view key) const;
    // Removes the key from all three maps.
    void DeleteKey(std::string_view key);

private:
    void Unreadable(std::string_view why);
    void ReportSaveFailure(const std::string& why) const;

    std::filesystem::path file_;
    mutable bool unreadableKept_ = false;  // an unreadable file is still at file_
    mutable bool saveFailing_ = false;     // the last save failed and said so
    std::map<std::string, std::string, std::less<>> strings_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine

#endif
