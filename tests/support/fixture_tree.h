#pragma once
// A scratch copy of a fixture tree (or an empty tree) that a test may rewrite between samples.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sys/stat.h>

namespace tarvolo::test {

inline std::string fixture(const std::string& name) { return std::string(TARVOLO_FIXTURES) + "/" + name; }

class FixtureTree {
public:
    explicit FixtureTree(const std::string& from = {})
    {
        namespace fs = std::filesystem;
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("tarvolo-fixture-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
        if (!from.empty())
            fs::copy(fixture(from), dir_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    ~FixtureTree()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    std::string root() const { return dir_.string(); }
    void write(const std::string& rel, const std::string& text) const
    {
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    // A named pipe with no writer where a file is expected: opening it for reading blocks.
    void fifo(const std::string& rel) const
    {
        remove(rel);
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        ::mkfifo(p.c_str(), 0600);
    }
    void remove(const std::string& rel) const
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_ / rel, ec);
    }

private:
    std::filesystem::path dir_;
};

} // namespace tarvolo::test
