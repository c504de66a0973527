/*
 * Checks how settings are read from the ini file in the program folder and how the support code
 * guards access. Each test writes its own file through the fixture, and ReadConfig is called again
 * after a change to see the new content. StoreSupportCode puts a salt and a hash into that file,
 * and AskForSupportAccess compares them with what is typed into a scripted password box. The last
 * test works on the digests alone, without file or box.
 */
#include "ShellFixture.h"
#include "shell/Config.h"
#include "shell/SupportAccess.h"

namespace {

using ConfigTest = ShellTest;

TEST_F(ConfigTest, ReadsTheKeysOfCadenzoIni)
{
    writeConfig("[Database]\nPassword=\"a,b;c\"\n[Support]\nAddress=help@example.org\n"
                "AccessCodeSalt=c2FsdA==\nAccessCodeHash=aGFzaA==\n"
                "[Web]\nSite=https://example.org\nTutorialPresentation=https://v.example/1\n"
                "TutorialBatchProcessing=https://v.example/2\nTutorialScriptFormatting=https://v.example/3\n");
    const Config config = ReadConfig();
    EXPECT_EQ(config.databasePassword, "a,b;c");
    EXPECT_EQ(config.supportAddress, "help@example.org");
    EXPECT_EQ(config.accessCodeSalt, "c2FsdA==");
    EXPECT_EQ(config.accessCodeHash, "aGFzaA==");
    EXPECT_EQ(config.webSite, "https://example.org");
    EXPECT_EQ(config.tutorialPresentation, "https://v.example/1");
    EXPECT_EQ(config.tutorialBatchProcessing, "https://v.example/2");
    EXPECT_EQ(config.tutorialScriptFormatting, "https://v.example/3");
    EXPECT_EQ(ConfigPath(), path("Cadenzo.ini"));

    writeConfig("[Database]\nPassword=a,b\n");  // unquoted: the reader would split it
    EXPECT_EQ(ReadConfig().databasePassword, "a,b");
    // Without the file, reading still succeeds and the address is simply empty.
    QFile::remove(path("Cadenzo.ini"));
    EXPECT_TRUE(ReadConfig().supportAddress.isEmpty());
}

TEST_F(ConfigTest, OnlyTheStoredCodeUnlocksAndTheFileKeepsItsComments)
{
    writeConfig("; comment kept\n[Support]\nAddress=help@example.org\nAccessCodeSalt=\nAccessCodeHash=\n\n[Web]\nSite=x\n");
    boxes->answerInput("anything");
    EXPECT_FALSE(AskForSupportAccess());  // no hash stored: locked

    StoreSupportCode(path("Cadenzo.ini"), QString::fromUtf8("Sésame 42"));
    // Storing a code fills in the salt and hash lines and leaves the rest of the file alone: the
    // address, the site and the leading comment are all still there.
    const Config config = ReadConfig();
    EXPECT_FALSE(config.accessCodeHash.isEmpty());
    EXPECT_EQ(config.supportAddress, "help@example.org");
    EXPECT_EQ(config.webSite, "x");
    QFile ini(path("Cadenzo.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.startsWith("; comment kept\n[Support]\n"));
    // The code itself must not be readable in the file.
    EXPECT_FALSE(text.contains(QString::fromUtf8("Sésame")));

    // The answers are used in this order, one for each call below: the exact code, a different
    // case, a trailing blank, an empty text and a cancelled box. Only the first unlocks.
    boxes->answerInput(QString::fromUtf8("Sésame 42"))
        .answerInput(QString::fromUtf8("sésame 42"))
        .answerInput(QString::fromUtf8("Sésame 42 "))
        .answerInput(QString())
        .answerInput(std::nullopt);
    EXPECT_TRUE(AskForSupportAccess());
    EXPECT_FALSE(AskForSupportAccess());
    EXPECT_FALSE(AskForSupportAccess());
    EXPECT_FALSE(AskForSupportAccess());
    EXPECT_FALSE(AskForSupportAccess());
    for (const auto& box : boxes->boxes()) {
        EXPECT_EQ(box.text, "Password:");
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.defaultText, "");
        EXPECT_TRUE(box.masked);
    }
    // An empty code cannot be stored, which agrees with SupportCodeMatches refusing one.
    EXPECT_THROW(StoreSupportCode(path("Cadenzo.ini"), ""), std::runtime_error);
}

TEST(SupportCode, SaltsDifferAndBadDigestsNeverMatch)
{
    const SupportCodeDigest a = DigestSupportCode("code");
    const SupportCodeDigest b = DigestSupportCode("code");
    // Every digest gets its own salt, so equal codes give different hashes and a hash is of use
    // only with the salt it was made with.
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_TRUE(SupportCodeMatches("code", a.salt, a.hash));
    EXPECT_FALSE(SupportCodeMatches("code", a.salt, b.hash));
    EXPECT_FALSE(SupportCodeMatches("code", "", a.hash));
    EXPECT_FALSE(SupportCodeMatches("code", a.salt, "bm90IGEgaGFzaA=="));
    EXPECT_FALSE(SupportCodeMatches("", a.salt, a.hash));
}

}  // namespace
