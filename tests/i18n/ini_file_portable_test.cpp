/*
 * Checks when the portable reader goes back to the file and when it answers from an earlier read.
 * The tests replace the file behind the reader through the shared fake file system and ask for the
 * same caption again, so the order of changes and questions decides what each answer proves.
 */
#include "i18n/ini_file_portable.h"

#include <gtest/gtest.h>

#include "i18n/ini_cases.h"
#include "platform/fake/fake_file_system.h"

namespace {

constexpr char kPath[] = "C:\\Quillon\\en.ini";

class PortableIniRereadingTest : public ::testing::Test {
  protected:
    void SetCaption(std::string_view caption) {
        files.AddFile(kPath,
                      ini_cases::Utf16Le("[FormMain]\r\nLabel_Caption=" + std::string(caption) + "\r\n"));
    }
    std::string Caption(const i18n::TPortableIniFiles& ini) const {
        // The default "none" tells a missing file or key from a caption that was read.
        return ini.ReadString(kPath, "FormMain", "Label_Caption", "none");
    }

    platform::fake::FakeFileSystem files;
};

TEST_F(PortableIniRereadingTest, EveryReadSeesAFileChangedInBetween) {
    i18n::TPortableIniFiles ini(files);
    SetCaption("Drives");
    EXPECT_EQ(Caption(ini), "Drives");
    SetCaption("Laufwerke");
    EXPECT_EQ(Caption(ini), "Laufwerke");
}

TEST_F(PortableIniRereadingTest, ReadOnceKeepsTheFirstReadUntilForgotten) {
    i18n::TPortableIniFiles ini(files, i18n::TIniRereading::ReadOnce);
    SetCaption("Drives");
    EXPECT_EQ(Caption(ini), "Drives");
    SetCaption("Laufwerke");
    // The file already says Laufwerke; the old answer shows that it was not read again.
    EXPECT_EQ(Caption(ini), "Drives");
    ini.Forget();
    EXPECT_EQ(Caption(ini), "Laufwerke");
}

TEST_F(PortableIniRereadingTest, ReadOnceAnswersWhatWasWrittenThroughIt) {
    i18n::TPortableIniFiles ini(files, i18n::TIniRereading::ReadOnce);
    SetCaption("Drives");
    EXPECT_EQ(Caption(ini), "Drives");
    ASSERT_TRUE(ini.WriteString(kPath, "FormMain", "Label_Caption", "Disks"));
    // The write must reach the remembered content too, or this would still give Drives.
    EXPECT_EQ(Caption(ini), "Disks");
}

TEST_F(PortableIniRereadingTest, ReadOnceReadsAFileThatAppearsLater) {
    i18n::TPortableIniFiles ini(files, i18n::TIniRereading::ReadOnce);
    // A failed read must not be remembered, or the file added next would stay unseen.
    EXPECT_EQ(Caption(ini), "none");
    SetCaption("Drives");
    EXPECT_EQ(Caption(ini), "Drives");
}

}  // namespace
