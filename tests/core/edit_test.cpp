/*
 * Drives the undo history and the change notices of the global model through edits, corrections,
 * undo, redo and replacement of the whole model. Edits are lambdas that write gScenes or gSettings
 * directly; the tests then compare snapshots of the model with what a registered listener was
 * told. The model, the history, the listeners and gDirty are shared by the whole process, so the
 * fixture resets them around each test. A scope that does not fit its change is tested two ways:
 * under VEMO_SANITIZE the process must stop, otherwise a scope of no scene is widened to the whole
 * model. The last test follows gDirty through sequences of saves, edits and undos.
 */
#include "edit/edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/project.h"
#include "model/scenario.h"
#include "tests/support/model.h"

namespace vemo {

// GoogleTest finds this by argument-dependent lookup on EditScope, which does not look into an
// unnamed namespace. It therefore stands before that namespace opens; inside it, failed
// comparisons would no longer print scopes by name.
void PrintTo(const EditScope& scope, std::ostream* out) { *out << scope.Name(); }

namespace {

using testing::Model;
constexpr EditScope kSettings = EditScope::Settings();
constexpr EditScope kWhole = EditScope::Whole();
// Does no range check of its own: tests pass 0 and MAX_SCENE + 1 to build scopes that name no
// scene.
constexpr EditScope In(int16_t scene) { return EditScope::Scene(scene); }

// Gives each test an empty model, an empty history and a listener that writes down each notice. A
// test that wants to hear only its later steps clears the three vectors itself.
class EditTest : public ::testing::Test {
 protected:
  // The listener is added last, so that the resets before it leave nothing in heard. The shown
  // scene and slot are set too, because a step remembers them as its place.
  void SetUp() override {
    NewProject();
    ClearHistory();
    SetHistoryLimit(DEFAULT_HISTORY_STEPS);
    gCurScene = 1;
    gCurZone = 0;
    // The lambda holds this, so it must be removed before the fixture is destroyed. Each notice
    // adds one entry to all three vectors, which keeps their indexes in step.
    listener = AddModelListener([this](const ModelChange& change) {
      heard.push_back(change.scope);
      settings.push_back(change.settings);
      replaced.push_back(change.replaced);
    });
  }
  // The listener goes first: the resets after it are then not recorded. The limit is put back
  // because some tests lower it to 3, 2 or 0, and the history would otherwise stay short for the
  // next user.
  void TearDown() override {
    RemoveModelListener(listener);
    SetHistoryLimit(DEFAULT_HISTORY_STEPS);
    ClearHistory();
    NewProject();
  }
  // Returns a reference into gScenes, so an assignment through it inside an edit changes the model
  // itself.
  static Zone& Slot(int scene, int slot) { return gScenes[scene].Zones[slot]; }

  int listener = 0;
  // What each change told: its scenes, whether the settings changed, whether all was replaced.
  std::vector<EditScope> heard;
  std::vector<bool> settings, replaced;
};

// models[0] is the empty start and models[i] the state after the i-th edit. Undo number i must
// therefore land on models[i], counting down from 3, and redo number i on models[i], counting up
// from 1.
TEST_F(EditTest, UndoAndRedoGiveBackEachModelInTurn) {
  std::vector<Model> models{Model::Take()};
  gCurScene = 3;
  gCurZone = 11;
  Edit("a", EditScope::Scene(3), [] { gScenes[3].Picture = {"d", "p.bmp"}; });
  models.push_back(Model::Take());
  gCurZone = 2;
  Edit("b", EditScope::Scene(3), [] {
    Slot(3, 2) = {CMD_WAVE, {"d", "s.wav"}, 1, 2, 300, 400, 1};
  });
  models.push_back(Model::Take());
  // The scope is the whole model, but only scene 7 and the settings change. The notice must be
  // narrowed to that: scene 7 in heard and true in settings.
  Edit("c", EditScope::Whole(), [] {
    gSettings.Title = std::string("t");  // not = "t": GCC 12 at -O3 reports a false -Wrestrict
    gScenes[7].Picture = {"d", "q.bmp"};
  });
  models.push_back(Model::Take());
  Edit("d", EditScope::Settings(), [] { gSettings.NoPath = 0; });
  models.push_back(Model::Take());
  const EditScope S = kSettings;
  EXPECT_EQ(heard, (std::vector<EditScope>{In(3), In(3), In(7), S}))
      << "a step of the whole model says what it changed";
  EXPECT_EQ(settings, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(UndoSteps(), 4u);

  EditPlace place;
  for (int i = 3; i >= 0; --i) {
    EXPECT_EQ(UndoDescription(), std::string(1, char('a' + i)));
    // Assigning false makes the present model the saved one. The Undo that follows moves away from
    // it, so gDirty must turn true again on every round.
    gDirty = false;
    ASSERT_TRUE(Undo(&place));
    EXPECT_EQ(Model::Take(), models[i]) << "undo " << i;
    EXPECT_TRUE(gDirty);
  }
  // place was last filled by the undo of "a", made while scene 3 and slot 11 were current. The
  // later steps were made at slot 2, so 11 shows that each step keeps its own place.
  EXPECT_EQ(place.Scene, 3);
  EXPECT_EQ(place.Zone, 11) << "the slot shown when the step was made";
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(Undo());
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(RedoDescription(), std::string(1, char('a' + i - 1)));
    ASSERT_TRUE(Redo(&place));
    EXPECT_EQ(Model::Take(), models[i]) << "redo " << i;
  }
  EXPECT_FALSE(Redo());
  // Twelve notices: four edits (3, 3, 7, settings), four undos in reverse order (settings, 7, 3,
  // 3) and four redos in the first order again. An undo or redo names the same scope as its edit
  // did.
  EXPECT_EQ(heard, (std::vector<EditScope>{In(3), In(3), In(7), S, S, In(7), In(3), In(3), In(3),
                                           In(3), In(7), S}));
  EXPECT_EQ(settings, (std::vector<bool>{false, false, true, true, true, true, false, false, false,
                                         false, true, true}));
  EXPECT_EQ(replaced, std::vector<bool>(12, false));
}

// gDirty is cleared before each edit, so that each check speaks for that one edit and not for an
// earlier one.
TEST_F(EditTest, EveryEditMarksTheScenarioAsChanged) {
  gDirty = false;
  Edit("jump", EditScope::Scene(1), [] { Slot(1, 0).Jump = 5; });
  EXPECT_TRUE(gDirty);
  int drag = NewEditGroup();
  gDirty = false;
  Edit("drag", EditScope::Scene(1), drag, [] { Slot(1, 1).X2 = 30; });
  EXPECT_TRUE(gDirty) << "the first move of a drag";
  gDirty = false;
  Edit("drag", EditScope::Scene(1), drag, [] { Slot(1, 1).X2 = 45; });
  EXPECT_TRUE(gDirty) << "a move that continues the step";
  gDirty = false;
  Edit("same again", EditScope::Scene(1), [] { Slot(1, 0).Jump = 5; });
  EXPECT_TRUE(gDirty) << "an edit that changes nothing still counts as a change";
  EXPECT_EQ(UndoSteps(), 2u) << "but records no step";
  // Three notices for four edits: "same again" wrote the jump that was already there, so the
  // listener was not called.
  EXPECT_EQ(heard, (std::vector<EditScope>{In(1), In(1), In(1)}));
}

// Edits with the same group number join the newest step as long as that step belongs to the group.
// Three moves to 10, 20 and 30 are one step, and a single Undo takes X2 from 30 back to 0.
TEST_F(EditTest, AGroupIsOneStepAndANewEditClearsRedo) {
  int drag = NewEditGroup();
  for (int16_t x : {10, 20, 30})
    Edit("drag", EditScope::Scene(2), drag, [x] { Slot(2, 1).X2 = x; });
  EXPECT_EQ(UndoSteps(), 1u);
  int back = NewEditGroup();
  Edit("there and back", EditScope::Scene(2), back, [] { Slot(2, 1).X1 = 5; });
  // X1 goes 0, 5, 0, so the group ends where it began and its step is dropped. The count returns
  // to 1, which is the drag before it.
  Edit("there and back", EditScope::Scene(2), back, [] { Slot(2, 1).X1 = 0; });
  EXPECT_EQ(UndoSteps(), 1u) << "a drag back to where it started leaves no step";
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Slot(2, 1).X2, 0);
  EXPECT_TRUE(CanRedo());
  Edit("other", EditScope::Scene(2), [] { Slot(2, 1).Y2 = 1; });
  EXPECT_FALSE(CanRedo());
  // The group number is the old one, but the newest step is now "other". A new step is opened,
  // which makes two.
  Edit("drag", EditScope::Scene(2), drag, [] { Slot(2, 1).X2 = 40; });
  EXPECT_EQ(UndoSteps(), 2u) << "a group does not continue across another step";
}

// With a limit of 3, the five edits leave the steps of scenes 3, 4 and 5. Undoing until Undo
// returns false empties those scenes, while the pictures of scenes 1 and 2 stay because their
// steps were dropped.
TEST_F(EditTest, TheHistoryKeepsTheNewestStepsAndStartsEmptyOnReplace) {
  SetHistoryLimit(3);
  for (int16_t n = 1; n <= 5; ++n)
    Edit("p", EditScope::Scene(n), [n] { gScenes[n].Picture = {"d", "p.bmp"}; });
  EXPECT_EQ(UndoSteps(), 3u);
  while (Undo()) {
  }
  EXPECT_EQ(gScenes[2].Picture.Name, "p.bmp") << "the oldest steps are gone";
  EXPECT_TRUE(gScenes[3].Picture.Name.empty());

  heard.clear();
  ModelReplaced();
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  EXPECT_EQ(heard, (std::vector<EditScope>{kWhole}));

  // With a limit of 0 an edit is still applied to the model; it just leaves no step to undo.
  SetHistoryLimit(0);
  Edit("p", EditScope::Scene(9), [] { gScenes[9].Picture = {"d", "p.bmp"}; });
  EXPECT_FALSE(CanUndo());
  EXPECT_EQ(gScenes[9].Picture.Name, "p.bmp");
}

TEST_F(EditTest, AFreshScenarioIsEmptyUnchangedWithoutHistoryAndAtSceneOne) {
  const Model empty = Model::Take();
  gCurFile = {"d", "old.vem"};
  gCurScene = 4;
  gCurZone = 11;
  Edit("a", EditScope::Scene(4), [] { gScenes[4].Picture = {"d", "p.bmp"}; });
  Edit("b", EditScope::Settings(), [] { gSettings.NoPath = 0; });
  // Leaves one step to undo and one to redo, so that the checks below show both directions being
  // emptied.
  ASSERT_TRUE(Undo());
  // Showing the new scenario counts as a change: it must not count for the fresh one.
  const int shows = AddModelListener([](const ModelChange&) { MarkChanged(); });
  heard.clear();
  settings.clear();
  replaced.clear();
  StartFreshScenario();
  RemoveModelListener(shows);
  EXPECT_EQ(Model::Take(), empty);
  EXPECT_EQ(gCurFile, FilePath{});
  EXPECT_EQ(gCurScene, 1);
  EXPECT_EQ(gCurZone, 0);
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  EXPECT_FALSE(gDirty);
  EXPECT_EQ(heard, (std::vector<EditScope>{kWhole}));
  EXPECT_EQ(settings, (std::vector<bool>{true}));
  EXPECT_EQ(replaced, (std::vector<bool>{true}));

  // A name given for a file that does not exist yet is kept for Save.
  StartFreshScenario({"d", "new.vem"});
  EXPECT_EQ(gCurFile, (FilePath{"d", "new.vem"}));
}

TEST_F(EditTest, CorrectionsAreNoStepsButUndoTakesThemBackWithTheStepBefore) {
  // Made with an empty history, this correction has no step to join, so nothing can undo it. The
  // snapshot is taken after it and therefore contains it.
  Correct(4, [] { Slot(4, 11).X1 = 1; });
  EXPECT_FALSE(CanUndo());
  const Model before = Model::Take();
  Edit("a", EditScope::Scene(2), [] { Slot(2, 0).Command = CMD_END; });
  // Joins step "a", the newest one, although it touches another scene. The repeat below changes
  // nothing and is not told, which leaves three notices.
  Correct(5, [] { Slot(5, 11).X1 = 1; });
  Correct(5, [] { Slot(5, 11).X1 = 1; });  // nothing to correct any more
  EXPECT_EQ(UndoSteps(), 1u);
  EXPECT_EQ(heard, (std::vector<EditScope>{In(4), In(2), In(5)}));
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Model::Take(), before);
  EXPECT_EQ(heard.back(), kWhole) << "undo changed two scenes";
  // Redo repeats the edit of scene 2 but not the correction of scene 5 that had joined the step,
  // so X1 there stays 0.
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Slot(5, 11).X1, 0) << "showing corrects it again when it is shown";

  // A correction while the step is taken back stays when the step is made again and undone.
  ASSERT_TRUE(Undo());
  // Corrects the same scene that the undone step touches, and must not discard the step waiting
  // for Redo. If the step brought back an older copy of scene 2, slot 11 would lose its X1 of 1 in
  // the redo and undo below.
  Correct(2, [] { Slot(2, 11).X1 = 1; });
  const Model before_redo = Model::Take();
  ASSERT_TRUE(Redo());
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Model::Take(), before_redo);
}

TEST_F(EditTest, AListenerMayRemoveItselfWhileTold) {
  int calls = 0;
  int id = 0;
  // Captures id by reference, because its value is assigned only after the lambda has been built.
  // The fixture's own listener stays registered and hears both edits.
  id = AddModelListener([&](const ModelChange&) {
    ++calls;
    RemoveModelListener(id);
  });
  Edit("b", EditScope::Scene(1), [] { Slot(1, 0).Command = CMD_END; });
  Edit("c", EditScope::Scene(1), [] { Slot(1, 0).Command = CMD_NONE; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(heard.size(), 2u);
}

// A step keeps only its scope, so a change beyond it would survive Undo unseen: the sanitizer
// build stops there and names the edit.
using EditScopeDeathTest = EditTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has a second name here.
TEST_F(EditScopeDeathTest, AChangeOutsideItsScopeAbortsWithTheDescription) {
#ifndef VEMO_SANITIZE
  GTEST_SKIP() << "the scope check is built with VEMO_SANITIZE only";
#else
  const struct {
    const char* name;
    std::function<void()> planted;
    // A regular expression matched against the error output of the dying process, hence the
    // escaped parentheses.
    const char* says;
  } cases[] = {
      {"another scene", [] { Edit("planted a", EditScope::Scene(2), [] { Slot(3, 1).X2 = 1; }); },
       "\"planted a\" of scope Scene\\(2\\) changed scene 3 outside its scope"},
      {"the settings from a scene",
       [] { Edit("planted b", EditScope::Scene(2), [] { gSettings.NoPath = 0; }); },
       "\"planted b\" of scope Scene\\(2\\) changed the settings"},
      {"a scene from the settings",
       [] { Edit("planted c", EditScope::Settings(), [] { Slot(1, 0).Command = CMD_END; }); },
       "\"planted c\" of scope Settings changed scene 1"},
      {"the drag that continues a step",
       [] {
         int drag = NewEditGroup();
         Edit("planted d", EditScope::Scene(2), drag, [] { Slot(2, 1).X2 = 5; });
         // The first edit stays within its scope and opens the step; this one joins it and strays
         // into scene 4. The check must therefore also run when a step is continued.
         Edit("planted d", EditScope::Scene(2), drag, [] { Slot(4, 1).X2 = 5; });
       },
       "\"planted d\" of scope Scene\\(2\\) changed scene 4"},
      {"a correction", [] { Correct(4, [] { Slot(5, 11).X1 = 1; }); },
       "\"correction of scene 4\" of scope Scene\\(4\\) changed scene 5"},
      {"an edit without history",
       [] {
         SetHistoryLimit(0);
         Edit("planted f", EditScope::Scene(6), [] { Slot(7, 0).Command = CMD_END; });
       },
       "\"planted f\" of scope Scene\\(6\\) changed scene 7"},
      {"a scope of no scene", [] { Edit("planted g", In(0), [] {}); },
       "\"planted g\" of scope Scene\\(0\\) names no scene"},
      {"a scope beyond the last scene",
       [] { Edit("planted h", In(MAX_SCENE + 1), [] { Slot(1, 0).Jump = 2; }); },
       "\"planted h\" of scope Scene\\(101\\) names no scene"},
      {"a correction of no scene", [] { Correct(-1, [] {}); },
       "\"correction of scene -1\" of scope Scene\\(-1\\) names no scene"},
  };
  // Each planted edit runs in a child process, so neither its change nor its step reaches this
  // one. That is why only the two edits below are counted at the end.
  for (const auto& c : cases) EXPECT_DEATH(c.planted(), c.says) << c.name;
  // Within its scope, and with the whole model as scope, nothing stops.
  Edit("kept", EditScope::Scene(2), [] { Slot(2, 1).X2 = 1; });
  Edit("anything", EditScope::Whole(), [] {
    Slot(3, 1).X2 = 1;
    gSettings.NoPath = 0;
  });
  EXPECT_EQ(UndoSteps(), 2u);
#endif
}

// Without the sanitizers a scope of no scene is taken as the whole model, so that Undo still
// takes the change back.
TEST_F(EditTest, AScopeOfNoSceneIsTakenAsTheWholeModelInARelease) {
#ifdef VEMO_SANITIZE
  GTEST_SKIP() << "the sanitizer build stops at such a scope";
#else
  const Model before = Model::Take();
  Edit("stray", In(0), [] {
    Slot(4, 1).Jump = 2;
    gSettings.NoPath = 0;
  });
  // The scope given was scene 0, yet the notice names scene 4 and the settings: the listener is
  // told what was found changed, not what the caller announced.
  EXPECT_EQ(heard, (std::vector<EditScope>{In(4)}));
  EXPECT_EQ(settings, (std::vector<bool>{true}));
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Model::Take(), before);
#endif
}

// A listener hears which slot of a scene changed when one alone did, so that it can show that
// slot only.
TEST_F(EditTest, AChangeNamesTheOneSlotThatChanged) {
  std::vector<int16_t> slots;
  const int id = AddModelListener([&slots](const ModelChange& c) { slots.push_back(c.slot); });
  // The cases run in order on one model and one history. The last one depends on it: its Undo
  // takes back step "g" in scene 6 together with the correction in scene 2, so no single slot can
  // be named.
  const struct {
    const char* name;
    std::function<void()> edit;
    int16_t slot;
  } cases[] = {
      {"one slot", [] { Edit("a", In(2), [] { Slot(2, 3).Jump = 4; }); }, 3},
      {"the timer", [] { Edit("b", In(2), [] { Slot(2, ZONE_TIMER).X1 = 5; }); }, ZONE_TIMER},
      {"two slots",
       [] {
         Edit("c", In(2), [] {
           Slot(2, 1).Jump = 4;
           Slot(2, 2).Jump = 4;
         });
       },
       NO_SLOT},
      {"the picture", [] { Edit("d", In(2), [] {
                             gScenes[2].Picture = {"d", "p.bmp"};
                           }); },
       NO_SLOT},
      {"one slot of the whole model", [] { Edit("e", kWhole, [] { Slot(5, 0).Jump = 3; }); }, 0},
      {"the settings", [] { Edit("f", kSettings, [] { gSettings.NoPath = 0; }); }, NO_SLOT},
      {"a drag that continues its step",
       [] {
         const int drag = NewEditGroup();
         Edit("g", In(6), drag, [] { Slot(6, 1).X2 = 30; });
         Edit("g", In(6), drag, [] { Slot(6, 1).X2 = 45; });
       },
       1},
      {"a correction", [] { Correct(2, [] { Slot(2, 7).X1 = 1; }); }, 7},
      {"the undo of the step and its correction", [] { Undo(); }, NO_SLOT},
  };
  for (const auto& c : cases) {
    slots.clear();
    c.edit();
    ASSERT_FALSE(slots.empty()) << c.name;
    // Only the last notice counts, since the drag case sends two. The assertion before it keeps
    // back() from being called on an empty vector.
    EXPECT_EQ(slots.back(), c.slot) << c.name;
  }
  // The listener refers to the local vector slots, so it must be gone before the test returns.
  RemoveModelListener(id);
}

// What the author does to the document, and whether there is anything to save afterwards.
enum class Act { Edit, Drag, Same, Save, Undo, Redo, Mark, Forget, KeepTwo, Open, New };

// Each act is followed by a check of gDirty, so a case pins down the whole path and not just its
// end.
TEST_F(EditTest, TheScenarioIsChangedExactlyWhenItIsNotWhereItWasSaved) {
  using A = Act;
  struct Case {
    const char* what;
    std::vector<std::pair<Act, bool>> acts;  // each act, and whether the scenario is changed then
  };
  // In the limit case, call the models 0 to 4. Model 1 is saved; edits to 2 and 3 push out the
  // step from 0 to 1, so two undos reach model 1 unchanged and a third does nothing. After two
  // redos, the edit to 4 pushes out the step from 1 to 2. Undo now gets no further back than model
  // 2, so the scenario stays changed.
  const Case cases[] = {
      {"undone back to the save and made again",
       {{A::Edit, true},
        {A::Save, false},
        {A::Edit, true},
        {A::Undo, false},
        {A::Redo, true},
        {A::Undo, false},
        {A::Undo, true},
        {A::Redo, false}}},
      {"a fresh scenario is its own saved point", {{A::Edit, true}, {A::Undo, false}}},
      {"undone below the save, then a new edit: the saved branch is gone",
       {{A::Edit, true},
        {A::Edit, true},
        {A::Save, false},
        {A::Undo, true},
        {A::Undo, true},
        {A::Edit, true},
        {A::Redo, true},
        {A::Undo, true},
        {A::Undo, true},
        {A::Redo, true},
        {A::Redo, true}}},
      {"a change the history does not hold stays until the next save",
       {{A::Edit, true},
        {A::Save, false},
        {A::Mark, true},
        {A::Undo, true},
        {A::Redo, true},
        {A::Save, false},
        {A::Undo, true},
        {A::Redo, false}}},
      {"an edit that changes nothing counts as a change beyond the history",
       {{A::Edit, true}, {A::Save, false}, {A::Same, true}, {A::Undo, true}, {A::Redo, true}}},
      {"a drag continued after the save is another model",
       {{A::Drag, true}, {A::Save, false}, {A::Drag, true}, {A::Undo, true}, {A::Redo, true}}},
      {"a history that lost its saved point stays changed",
       {{A::Edit, true},
        {A::Save, false},
        {A::Forget, false},
        {A::Edit, true},
        {A::Forget, true},
        {A::Undo, true},
        {A::Save, false}}},
      {"steps dropped for the limit pass the saved point on until its model is dropped",
       {{A::KeepTwo, false},
        {A::Edit, true},
        {A::Save, false},
        {A::Edit, true},
        {A::Edit, true},
        {A::Undo, true},
        {A::Undo, false},
        {A::Undo, false},
        {A::Redo, true},
        {A::Redo, true},
        {A::Edit, true},
        {A::Undo, true},
        {A::Undo, true}}},
      {"open and new start saved, whatever came before",
       {{A::Edit, true},
        {A::Mark, true},
        {A::Open, false},
        {A::Undo, false},
        {A::Edit, true},
        {A::Undo, false},
        {A::Edit, true},
        {A::Save, false},
        {A::Mark, true},
        {A::New, false},
        {A::Edit, true},
        {A::Undo, false}}},
  };
  // The windows show every change as it is told, and showing counts as a change where the
  // author chooses: what they show of a step must not count beyond it.
  const int shows = AddModelListener([](const ModelChange&) { MarkChanged(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The limit case leaves a limit of 2 behind, so each case sets the normal one before it
    // starts.
    SetHistoryLimit(DEFAULT_HISTORY_STEPS);
    StartFreshScenario({"d", "s.vem"});
    ASSERT_FALSE(gDirty);
    // Shared by the Drag acts of one case, so that a second one continues the step of the first,
    // even with a save between them.
    const int drag = NewEditGroup();
    // Raised before each Edit or Drag, so that no two of them in a case write the same value. A
    // repeated value would change nothing and leave no step.
    int16_t value = 1;
    for (std::size_t i = 0; i < c.acts.size(); ++i) {
      switch (c.acts[i].first) {
        case A::Edit:
          ++value;
          Edit("jump", In(1), [value] { Slot(1, 0).Jump = value; });
          break;
        case A::Drag:
          ++value;
          Edit("drag", In(2), drag, [value] { Slot(2, 1).X2 = value; });
          break;
        case A::Same:
          // Writes the jump back onto itself: an edit that runs but changes nothing.
          Edit("jump", In(1), [] { Slot(1, 0).Jump = Slot(1, 0).Jump; });
          break;
        case A::Save:
          // As the main window's Save does once the file is written.
          gDirty = false;
          break;
        case A::Undo:
          // The result is ignored, because some cases undo or redo with nothing left and expect
          // gDirty to stay as it was.
          Undo();
          break;
        case A::Redo:
          Redo();
          break;
        case A::Mark:
          MarkChanged();
          break;
        case A::Forget:
          ClearHistory();
          break;
        case A::KeepTwo:
          SetHistoryLimit(2);
          break;
        case A::Open: {
          // As the main window opens a file: the loader, then the history starts anew.
          const std::string bytes = ProjectText();
          ASSERT_TRUE(LoadProjectBytes(bytes));
          ModelReplaced();
          break;
        }
        case A::New:
          StartFreshScenario();
          break;
      }
      EXPECT_EQ(static_cast<bool>(gDirty), c.acts[i].second) << "after act " << i + 1;
    }
  }
  RemoveModelListener(shows);

  // Reading another file for a look and putting the model back keeps the saved point.
  StartFreshScenario({"d", "s.vem"});
  Edit("jump", In(1), [] { Slot(1, 0).Jump = 7; });
  gDirty = false;
  Edit("jump", In(1), [] { Slot(1, 0).Jump = 8; });
  // Kept one step past the save: jump 7 was saved, 8 was not. After PutBack the scenario counts as
  // changed again, and a single Undo reaches the saved step and makes gDirty false.
  const ModifiedState::Mark kept = gDirty.Keep();
  NewProject();
  gDirty.PutBack(kept);
  EXPECT_TRUE(gDirty);
  Undo();
  EXPECT_FALSE(gDirty) << "the saved point survived the look";
}

}  // namespace
}  // namespace vemo
