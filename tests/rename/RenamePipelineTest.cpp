// The renaming pipeline in the window: Preview with its steps, Cancel, Rename, and the rules
// between the inputs.
#include "WizardFixture.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>

namespace {

// Written in the order the lists show, so it serves both as input and as the expected content of
// list and folder.
const QStringList kTakes = {"Intro.wav", "Outro.wav", "Scene 2.wav"};

// Puts expected names in NameBefore order, the order the selected list is compared in, so that a
// case can list its names in the order of its files.
QStringList Sorted(QStringList names)
{
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}

// The user types into a box.
void Type(QLineEdit* box, const QString& text)
{
    // One key press per character, sent straight to the box, which takes the text from the event
    // and ignores the key code 0. Unlike setText, this counts as editing by the user, which the
    // rules between the inputs respond to. sendEvent returns after the event was handled, so the
    // effect can be checked at once.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
    }
}

void ClickInto(QWidget* box)
{
    const QPointF inside(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, box->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The buttons argument is the state after the event, hence NoButton on release while the press
    // carries LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, box->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
}

// The reason matters: with Tab the user moves on to another field, while ActiveWindowFocusReason
// means that the whole window lost the focus.
void Leave(QWidget* box, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(box, &out);
}

}  // namespace

TEST_F(WizardTest, PreviewShowsTheNewNamesAndCancelTheOldOnes)
{
    // One run of Preview and Cancel: inputs fills in the window, and names holds the expected new
    // names, in the order of kTakes.
    struct Case {
        const char* what;
        std::function<void(frmDuvuzaZir&)> inputs;
        QStringList names;
    };
    // Counters start at 0 and at A and run in list order. Suffixes go in front of the extension,
    // so Intro.wav becomes Intro_0.wav.
    const std::vector<Case> cases = {
        {"prefix", [](frmDuvuzaZir& w) { w.txbAddPrefix->setText("EN_"); }, {"EN_Intro.wav", "EN_Outro.wav", "EN_Scene 2.wav"}},
        {"number prefix", [](frmDuvuzaZir& w) { w.chIncrNumberPrefix->setChecked(true); },
         {"0_Intro.wav", "1_Outro.wav", "2_Scene 2.wav"}},
        {"letter prefix", [](frmDuvuzaZir& w) { w.chIncrLetterPrefix->setChecked(true); },
         {"A_Intro.wav", "B_Outro.wav", "C_Scene 2.wav"}},
        {"suffix", [](frmDuvuzaZir& w) { w.txbAddSuffix->setText("_v2"); }, {"Intro_v2.wav", "Outro_v2.wav", "Scene 2_v2.wav"}},
        {"number suffix", [](frmDuvuzaZir& w) { w.chIncrNumberSuffix->setChecked(true); },
         {"Intro_0.wav", "Outro_1.wav", "Scene 2_2.wav"}},
        {"letter suffix", [](frmDuvuzaZir& w) { w.chIncrLetterSuffix->setChecked(true); },
         {"Intro_A.wav", "Outro_B.wav", "Scene 2_C.wav"}},
        {"search ignoring case",
         [](frmDuvuzaZir& w) {
             w.txbSearchFor->setText("scene");
             w.txbReplaceWith->setText("Take");
         },
         {"Intro.wav", "Outro.wav", "Take 2.wav"}},
        {"search with case",
         [](frmDuvuzaZir& w) {
             // "scene" does not match "Scene 2" once case counts, so no name changes. The search
             // is still a step: the preview goes ahead and Rename is offered, unlike a preview
             // with nothing filled in.
             w.txbSearchFor->setText("scene");
             w.txbReplaceWith->setText("Take");
             w.chCaseSensitive->setChecked(true);
         },
         kTakes},
        {"insert",
         [](frmDuvuzaZir& w) {
             w.txbInsert->setText("_new");
             // Positions count from 1. Intro has five characters, so character 6 is the dot and
             // the text lands before the extension; in "Scene 2.wav" it is the blank, which gives
             // "Scene_new 2.wav".
             w.txbStartingAt->setText("6");
         },
         {"Intro_new.wav", "Outro_new.wav", "Scene_new 2.wav"}},
        {"remove and insert together",
         [](frmDuvuzaZir& w) {
             // The names come out as they were, as when X goes in as character 1 and is then the
             // one character removed there. Removing first would give "Xntro.wav".
             w.txbInsert->setText("X");
             w.txbRemove->setText("1");
             w.txbStartingAt->setText("1");
         },
         {"Intro.wav", "Outro.wav", "Scene 2.wav"}},
        {"three steps",
         [](frmDuvuzaZir& w) {
             w.txbAddPrefix->setText("EN_");
             w.chIncrNumberSuffix->setChecked(true);
             w.txbSourceExt->setText(".wav");
             // The counted suffix still stands before the extension after the exchange, as in
             // EN_Intro_0.mp3.
             w.txbTargetExt->setText(".mp3");
         },
         {"EN_Intro_0.mp3", "EN_Outro_1.mp3", "EN_Scene 2_2.mp3"}},
        {"a blank is a prefix", [](frmDuvuzaZir& w) { w.txbAddPrefix->setText(" "); },
         {" Intro.wav", " Outro.wav", " Scene 2.wav"}},
    };
    for (const Case& c : cases) {
        // Opens again with the same three files for each case, so that the inputs of one case do
        // not add to those of the next.
        frmDuvuzaZir& w = openWithSelected(kTakes);
        c.inputs(w);
        w.cbPreview->click();
        EXPECT_EQ(w.lbxSelectedFiles->names(), Sorted(c.names)) << c.what;
        EXPECT_FALSE(w.cbPreview->isVisibleTo(&w)) << c.what;
        EXPECT_TRUE(w.cbRename->isVisibleTo(&w)) << c.what;
        w.cbCancel->click();
        EXPECT_EQ(w.lbxSelectedFiles->names(), kTakes) << c.what;
        EXPECT_TRUE(w.cbPreview->isVisibleTo(&w)) << c.what;
        EXPECT_FALSE(w.cbCancel->isVisibleTo(&w)) << c.what;
        // Previewing and cancelling change the list only; the folder must hold its old names
        // throughout.
        EXPECT_EQ(filesIn(state.CurrentFolder), kTakes) << c.what;
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(WizardTest, PreviewWithoutFilesOrStepsSaysSo)
{
    frmDuvuzaZir& w = open(makeFolder("takes", kTakes));
    answer(3);
    w.cbPreview->click();
    EXPECT_TRUE(w.cbPreview->isVisibleTo(&w));
    EXPECT_FALSE(w.cbRename->isVisibleTo(&w));

    w.cbAddAll->click();
    w.cbPreview->click();
    // A search text with an empty replacement is no step. If it were one, Intro.wav would be
    // previewed as ".wav".
    w.txbSearchFor->setText("Intro");
    w.cbPreview->click();
    EXPECT_EQ(shown(), (QStringList{"No file selected.", "Nothing to preview.", "Nothing to preview."}));
    EXPECT_EQ(w.lbxSelectedFiles->names(), kTakes);
    EXPECT_TRUE(w.cbPreview->isVisibleTo(&w));
    EXPECT_FALSE(w.cbCancel->isVisibleTo(&w));
}

TEST_F(WizardTest, SuffixStepsTellAboutNamesWithoutExtension)
{
    // README and x have no dot, so the suffix goes at the very end of the name and each of them
    // gets its own message. The sorted result also shows that case does not decide the order:
    // a_v2.wav stands before README_v2.
    frmDuvuzaZir& w = openWithSelected({"README", "a.wav", "x"});
    w.txbAddSuffix->setText("_v2");
    answer(2);
    w.cbPreview->click();
    EXPECT_EQ(shown(), (QStringList{"Abnormal Extension on file README", "Abnormal Extension on file x"}));
    EXPECT_EQ(w.lbxSelectedFiles->names(), (QStringList{"a_v2.wav", "README_v2", "x_v2"}));
}

TEST_F(WizardTest, CountedPrefixesFollowTheSortedOrder)
{
    QStringList names;
    // 27 files are one more than the alphabet: index 25 gets Z and index 26 gets AA. The two-digit
    // numbers keep the order as texts equal to the order as numbers.
    for (int i = 0; i < 27; ++i)
        names << QStringLiteral("take%1.wav").arg(i, 2, 10, QLatin1Char('0'));
    frmDuvuzaZir& w = openWithSelected(names);
    w.chIncrLetterPrefix->setChecked(true);
    w.cbPreview->click();
    // Read from RenameList, whose entries stay in the order of the old names; the list box sorts
    // by the new ones, where AA_take26.wav is not last.
    EXPECT_EQ(state.RenameList[26].NewName, "AA_take26.wav");
    w.cbCancel->click();

    w.chIncrLetterPrefix->setChecked(false);
    w.chIncrNumberPrefix->setChecked(true);
    w.cbPreview->click();
    // The list sorts the new names as texts.
    EXPECT_EQ(w.lbxSelectedFiles->name(1), "10_take10.wav");
    // 0_ comes first, 10_ to 19_ take rows 1 to 10, 1_ row 11, 20_ to 26_ rows 12 to 18, and so 2_
    // row 19.
    EXPECT_EQ(w.lbxSelectedFiles->name(19), "2_take02.wav");
}

TEST_F(WizardTest, PositionsOutsideANameStopThePreview)
{
    frmDuvuzaZir& w = openWithSelected({"ab.wav", "longer.wav"});
    w.txbInsert->setText("_x");
    // Character 8 exists in longer.wav but not in ab.wav. One name that does not fit stops the
    // whole preview, so neither name changes.
    w.txbStartingAt->setText("8");
    answer(3);
    w.cbPreview->click();
    // Text that is no number counts as 0, which lies outside since positions start at 1. "2.5" is
    // refused before any name is looked at.
    w.txbStartingAt->setText("two");
    w.cbPreview->click();
    w.txbStartingAt->setText("2.5");
    w.cbPreview->click();
    EXPECT_EQ(shown(), (QStringList{"Cannot insert at character 8 of ab.wav: the name has 6 characters.",
                                    "Cannot insert at character 0 of ab.wav: the name has 6 characters.",
                                    "Starting at Character # must be a whole number."}));
    EXPECT_EQ(w.lbxSelectedFiles->names(), (QStringList{"ab.wav", "longer.wav"}));
    EXPECT_TRUE(w.cbPreview->isVisibleTo(&w));
    EXPECT_FALSE(w.cbRename->isVisibleTo(&w));
}

TEST_F(WizardTest, RenameGivesTheFilesTheirNewNames)
{
    frmDuvuzaZir& w = openWithSelected(kTakes);
    const QString folder = state.CurrentFolder;
    w.txbAddPrefix->setText("EN_");
    w.cbPreview->click();
    w.cbRename->click();
    const QStringList renamed = {"EN_Intro.wav", "EN_Outro.wav", "EN_Scene 2.wav"};
    EXPECT_EQ(filesIn(folder), renamed);
    // The fixture's files contain their original names, so the content tells which file now
    // carries a name.
    EXPECT_EQ(content(folder + "EN_Scene 2.wav"), "Scene 2.wav");
    EXPECT_EQ(w.lbxSelectedFiles->names(), renamed);
    EXPECT_TRUE(w.lbxAvailableFiles->names().isEmpty());
    EXPECT_TRUE(w.cbPreview->isVisibleTo(&w));
    EXPECT_FALSE(w.cbRename->isVisibleTo(&w));

    // The next preview starts from the names on disk.
    w.cbPreview->click();
    // The prefix box keeps its text after a rename, so a second round puts EN_ in front of the
    // names that already have it.
    w.cbRename->click();
    EXPECT_EQ(filesIn(folder), (QStringList{"EN_EN_Intro.wav", "EN_EN_Outro.wav", "EN_EN_Scene 2.wav"}));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(WizardTest, RenameOrdersAChainSoThatNoFileIsReplaced)
{
    // x.wav becomes x_0.wav, which the other file carries until it becomes x_0_1.wav.
    frmDuvuzaZir& w = openWithSelected({"x.wav", "x_0.wav"});
    const QString folder = state.CurrentFolder;
    w.chIncrNumberSuffix->setChecked(true);
    w.cbPreview->click();
    w.cbRename->click();
    EXPECT_EQ(filesIn(folder), (QStringList{"x_0.wav", "x_0_1.wav"}));
    // The folder listing alone could not tell whether x.wav had replaced the other file on the
    // way; the contents can. x_0.wav has to move away first.
    EXPECT_EQ(content(folder + "x_0.wav"), "x.wav");
    EXPECT_EQ(content(folder + "x_0_1.wav"), "x_0.wav");
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(WizardTest, RenameRefusesNamesThatWouldReplaceAFileOrLeaveTheFolder)
{
    frmDuvuzaZir& w = open(makeFolder("takes", {"a.wav", "a_v.wav", "b.wav", "c1.wav"}));
    const QString folder = state.CurrentFolder;
    select(w.lbxAvailableFiles, {"a.wav", "b.wav"});
    w.cbAdd->click();
    w.txbAddSuffix->setText("_v");
    w.cbPreview->click();
    answer(2);
    w.cbRename->click();
    EXPECT_EQ(filesIn(folder), (QStringList{"a.wav", "a_v.wav", "b_v.wav", "c1.wav"}));
    EXPECT_EQ(content(folder + "a_v.wav"), "a_v.wav");
    EXPECT_EQ(w.lbxSelectedFiles->names(), (QStringList{"a.wav", "b_v.wav"}));

    w.cbRemoveAll->click();
    select(w.lbxAvailableFiles, {"c1.wav"});
    w.cbAdd->click();
    w.cbClear->click();
    w.txbSearchFor->setText("1");
    w.txbReplaceWith->setText("/../x");
    w.cbPreview->click();
    EXPECT_EQ(w.lbxSelectedFiles->names(), QStringList{"c1.wav"});
    w.cbRename->click();
    EXPECT_EQ(shown(), (QStringList{"These files keep their names:\na.wav: a file named \"a_v.wav\" is already in the folder",
                                    "These files will keep their names:\nc1.wav: the new name \"c/../x.wav\" cannot be "
                                    "used: the name contains \"/\""}));
    EXPECT_TRUE(QFile::exists(folder + "c1.wav"));
    EXPECT_FALSE(QFile::exists(temp.filePath("x.wav")));
}

TEST_F(WizardTest, RenameGivesTheNamesThePreviewShowsInAnyScript)
{
    const QString note = QString::fromUtf8("🎵");
    const QChar cjk(0x540D);
    struct Case {
        const char* what;
        QString file;
        const char* insert;
        const char* remove;
        const char* start;
        QString renamed;
    };
    const Case cases[] = {
        {"remove an emoji", "a" + note + "b.wav", "", "1", "2", "ab.wav"},
        {"remove a leading emoji", note + "e.wav", "", "1", "1", "e.wav"},
        {"insert after an emoji", note + "e.wav", "_", "", "2", note + "_e.wav"},
        {"insert into a combining pair", QString::fromUtf8("e\u0301.wav"), "_", "", "2", QString::fromUtf8("e_\u0301.wav")},
        {"a long name of 254 bytes", QString(84, cjk) + "x.w", "", "1", "85", QString(84, cjk) + ".w"},
    };
    int n = 0;
    for (const Case& c : cases) {
        frmDuvuzaZir& w = openWithSelected({c.file}, QStringLiteral("case%1").arg(++n));
        w.txbInsert->setText(c.insert);
        w.txbRemove->setText(c.remove);
        w.txbStartingAt->setText(c.start);
        w.cbPreview->click();
        EXPECT_EQ(w.lbxSelectedFiles->names(), QStringList{c.renamed}) << c.what;
        w.cbRename->click();
        EXPECT_EQ(filesIn(state.CurrentFolder), QStringList{c.renamed}) << c.what;
        EXPECT_EQ(content(state.CurrentFolder + c.renamed), c.file.toUtf8()) << c.what;
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(WizardTest, ANewNameThatBeginsWithADotIsRefusedInThePreview)
{
    frmDuvuzaZir& w = openWithSelected({"x.wav", "y.wav", "zz.wav"});
    const QString folder = state.CurrentFolder;
    w.txbRemove->setText("1");
    answer();
    w.cbPreview->click();
    EXPECT_EQ(shown(), (QStringList{"These files will keep their names:\n"
                                    "x.wav: the new name \".wav\" cannot be used: the name begins with \".\"\n"
                                    "y.wav: the new name \".wav\" cannot be used: the name begins with \".\""}));
    EXPECT_EQ(w.lbxSelectedFiles->names(), (QStringList{"x.wav", "y.wav", "z.wav"}));
    w.cbRename->click();
    EXPECT_EQ(filesIn(folder), (QStringList{"x.wav", "y.wav", "z.wav"}));
    EXPECT_EQ(shown().size(), 1);
}

TEST_F(WizardTest, APreviewNoLongerShownIsNotCarriedOut)
{
    frmDuvuzaZir& w = openWithSelected(kTakes);
    const QString folder = state.CurrentFolder;
    w.txbAddPrefix->setText("EN_");
    w.cbPreview->click();
    // The filter refreshes the lists while Cancel and Rename are still offered.
    w.txbFileExtFilter->setText("*.wav");
    // Selects the files again under their names on disk. The list is full once more but no longer
    // shows the EN_ names, and Rename must notice the difference.
    w.cbAddAll->click();
    answer();
    w.cbRename->click();
    EXPECT_EQ(shown(), (QStringList{"The selected files have changed since the preview, so nothing was renamed. "
                                    "Select the files and preview again."}));
    EXPECT_EQ(filesIn(folder), kTakes);
    EXPECT_TRUE(w.cbPreview->isVisibleTo(&w));
    EXPECT_EQ(w.lbxAvailableFiles->names(), kTakes);

    // Previewed names moved back to the available list: Cancel shows the folder's files again.
    w.cbAddAll->click();
    w.cbPreview->click();
    // The available list now holds names that exist only in the preview, so Cancel cannot simply
    // leave that list as it is.
    w.cbRemoveAll->click();
    w.cbCancel->click();
    EXPECT_EQ(w.lbxAvailableFiles->names(), kTakes);
    EXPECT_EQ(w.lbxSelectedFiles->count(), 0);
}

TEST_F(WizardTest, OneInputOfEachGroupIsInUse)
{
    frmDuvuzaZir& w = openWithSelected(kTakes);
    // click() acts like the user and also sends the clicked signal, which setChecked does not.
    // Box, number and letter form one group for the prefix, another for the suffix, and using one
    // of them resets the others.
    w.chIncrNumberPrefix->click();
    Type(w.txbAddPrefix, "EN");
    EXPECT_FALSE(w.chIncrNumberPrefix->isChecked());
    EXPECT_EQ(w.txbAddPrefix->text(), "EN");
    w.chIncrNumberPrefix->click();
    EXPECT_EQ(w.txbAddPrefix->text(), "");
    w.chIncrLetterPrefix->click();
    EXPECT_TRUE(w.chIncrLetterPrefix->isChecked());
    EXPECT_FALSE(w.chIncrNumberPrefix->isChecked());

    w.chIncrLetterSuffix->click();
    w.chIncrNumberSuffix->click();
    EXPECT_TRUE(w.chIncrNumberSuffix->isChecked());
    EXPECT_FALSE(w.chIncrLetterSuffix->isChecked());
    Type(w.txbAddSuffix, "_v");
    EXPECT_FALSE(w.chIncrNumberSuffix->isChecked());

    // Clicking into one box empties the other; the keyboard leaves both.
    w.txbRemove->setText("2");
    ClickInto(w.txbInsert);
    EXPECT_EQ(w.txbRemove->text(), "");
    Type(w.txbInsert, "x");
    // Both boxes are filled now, which is how a preview can get a removal and an insertion
    // together.
    Type(w.txbRemove, "1");
    EXPECT_EQ(w.txbInsert->text(), "x");
    ClickInto(w.txbRemove);
    EXPECT_EQ(w.txbInsert->text(), "");

    w.txbSourceExt->setText("wav");
    // Leaving the box adds the missing dot: wav becomes .wav.
    Leave(w.txbSourceExt);
    EXPECT_EQ(w.txbSourceExt->text(), ".wav");
    // Switching to another window does not count as leaving the box, so it stays empty; tabbing
    // out of it below puts in the dot alone.
    Leave(w.txbTargetExt, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(w.txbTargetExt->text(), "");
    Leave(w.txbTargetExt);
    EXPECT_EQ(w.txbTargetExt->text(), ".");

    w.txbDateModified->setText("5");
    w.cbClear->click();
    for (QLineEdit* box : {w.txbAddPrefix, w.txbAddSuffix, w.txbSourceExt, w.txbTargetExt, w.txbDateModified})
        EXPECT_EQ(box->text(), "");
    // Clear sets the position back to the first character and not to an empty text.
    EXPECT_EQ(w.txbStartingAt->text(), "1");
    EXPECT_FALSE(w.chIncrLetterPrefix->isChecked());
}
