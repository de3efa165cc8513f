#pragma once
// A scratch copy of a fixture tree (or an empty tree) that a test may rewrite between samples.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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
    void remove(const std::string& rel) const
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_ / rel, ec);
    }

private:
    std::filesystem::path dir_;
};

} // namespace tarvolo::test
