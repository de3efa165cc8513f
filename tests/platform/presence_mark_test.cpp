/*
 * Checks that a named presence mark, seen through the static held(), exists only while at least
 * one PresenceMark of that name holds it. XDG_RUNTIME_DIR points at a fresh temporary folder
 * during the test, so no real session's marks interfere; the old value is put back and the folder
 * removed at the end.
 */
#include "platform/presence_mark.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tarvolo {
namespace {

TEST(PresenceMark, SeenWhileHeldAndGoneWhenLetGo)
{
    std::string dir = (std::filesystem::temp_directory_path() / "tarvolo-mark-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so the path must sit in a writable std::string.
    ASSERT_TRUE(::mkdtemp(dir.data()));
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before ? before : "";
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);

    EXPECT_FALSE(PresenceMark::held("stress")) << "no file yet";
    {
        PresenceMark a("stress"), b("stress");
        a.hold();
        EXPECT_TRUE(PresenceMark::held("stress"));
        EXPECT_FALSE(PresenceMark::held("other"));
        b.hold();
        b.release(); // a second mark let go of keeps the first
        EXPECT_TRUE(PresenceMark::held("stress"));
        a.release();
        EXPECT_FALSE(PresenceMark::held("stress"));
        // Held again so that the end of the scope, not release(), has to remove it.
        a.hold();
    }
    EXPECT_FALSE(PresenceMark::held("stress")) << "gone with its owner";
    // The folder the marks live in must be readable, writable and searchable by its owner alone.
    EXPECT_EQ(std::filesystem::status(dir + "/tarvolo").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    if (before)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tarvolo
