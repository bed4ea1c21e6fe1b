// The program folder and the trailing-separator rule.
#include "base/exedir.h"
#include "base/recentfiles.h"

#include <filesystem>
#include <gtest/gtest.h>

// Checks that a folder path ends in exactly one forward slash and that the program folder is cut
// correctly from a program path, first with fixed tables and then against the running process.
TEST(AddTrailingBackslash, AppendsOnlyWhenMissing)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "/"},
        {"/", "/"},
        {"/usr/bin/", "/usr/bin/"},
        {"/usr/bin", "/usr/bin/"},
        {"C:", "C:/"},        // a colon is no separator here
        {"dir\\", "dir\\/"},  // nor is the backslash
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddTrailingBackslash(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ExeDir, IsTheProgramFolderWithOneSeparator)
{
    // The folder runs up to and including the last slash; the double slash that opens
    // "//server/share/dir/tarnex" is kept.
    const struct {
        const char* program;
        const char* dir;
    } cases[] = {
        {"/opt/tools/ed/tarnex", "/opt/tools/ed/"},
        {"/tarnex", "/"},
        {"//server/share/dir/tarnex", "//server/share/dir/"},
        {"tarnex", "/"},  // nothing reported but a name: a lone separator
        {"", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExeDirFromProgramPath(QString::fromUtf8(c.program)), QString::fromUtf8(c.dir)) << c.program;
}

TEST(InitializeBase, TakesTheRunningProgramAndSetsTheListCapacity)
{
    // Any value other than 8 will do: the check below then passes only if InitializeBase() assigns
    // the capacity itself.
    MaxRecent = 3;
    InitializeBase();
    EXPECT_EQ(MaxRecent, 8);
    EXPECT_TRUE(ExeDir.endsWith(QLatin1Char('/')));
    // The kernel's link is a second source for the folder; parent_path() drops the closing slash,
    // so it is added back.
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ExeDir, QString::fromStdString(program.parent_path().string()) + QLatin1Char('/'));
}
