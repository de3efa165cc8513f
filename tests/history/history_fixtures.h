/*
 * Shared helpers for the history tests. TempDir gives each test a fresh folder under the system
 * temporary directory and deletes it with its contents on destruction. sampleAt builds a complete
 * HistorySample with fixed memory, thermal and headline values, so tests vary only time, load and
 * groups.
 */
#pragma once
#include "history/history_sample.h"

#include <filesystem>
#include <string>

#include <stdlib.h>

namespace tarvolo::test {

// A private folder removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvolo-history-XXXXXX").string();
        // mkdtemp fills in the X's in place and creates the folder with owner-only access; path_
        // is set only if that succeeded.
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is disabled so that two objects never delete the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A synthetic moment: `load` for the machine and one group per (key, cpu) pair.
inline HistorySample sampleAt(double wall, double load, std::initializer_list<std::pair<const char*, double>> groups,
                              double span = 10)
{
    HistorySample s;
    s.wall = wall;
    s.span = span;
    s.load = load;
    // Load is bucketed into levels: below 0.1 is 0, below 0.3 is 1, below 0.6 is 2, below 0.85 is
    // 3, otherwise 4; for example, load 0.4 gives level 2.
    s.level = load < 0.1 ? 0 : load < 0.3 ? 1 : load < 0.6 ? 2 : load < 0.85 ? 3 : 4;
    s.memUsed = 4e9;
    s.memTotal = 16e9;
    s.thermal = "nominal";
    s.headline = "Light load";
    for (auto [key, cpu] : groups)
        s.groups.push_back({key, std::string(key) + " title", "what " + std::string(key) + " is", "yourApp", 2, cpu,
                            1024, false, false});
    // Adds one finding per sample, naming the first group and the load as a whole percent; for
    // example, load 0.4 with make first gives "make is the busiest (40% of a core)."
    s.findings.push_back({"flame", "red", std::string(groups.size() ? groups.begin()->first : "none") +
                                              " is the busiest (" + std::to_string(int(load * 100)) + "% of a core)."});
    return s;
}

} // namespace tarvolo::test
