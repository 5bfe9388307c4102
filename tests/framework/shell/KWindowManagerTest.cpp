/*
 * Opens, closes and reuses windows built from the shipped layouts, and checks message boxes,
 * button locks, screen fades, the loading display and list rows. The fixture puts the canvas and
 * the window manager on one object, with a hidden fade image beneath it. Layouts load on a worker,
 * so Open and ShowBox step frames with short real sleeps until the window is there. Paths, caches
 * and callbacks are static, so the destructor resets them after each test.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/shell/KAssetManager.h"
#include "framework/shell/KListItem_base.h"
#include "framework/shell/KWindowManager.h"
#include "framework/shell/KWindow_Loading.h"
#include "framework/shell/KWindow_MessageBox.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel {

/// A window class that has no layout.
class KWindow_Missing : public KWindow_base {};

/// A list row for the list helpers.
class KTestRow : public KListItem_base {
public:
    // Tells the copied rows apart when they are listed and removed.
    int Value = 0;
    BOOST_DESCRIBE_CLASS(KTestRow, (KListItem_base), (Value), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT(Oskel::KTestRow);

namespace Oskel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGuiPath = "Assets/Data/05. Mossgarden/02. Gui/Prefabs/";

class KWindowManagerTest : public ::testing::Test {
protected:
    // The previous folder is read before UseShippedResources can change it. The runtime member is
    // complete when the body runs, so objects can be created here.
    KWindowManagerTest() : previousFolder_(Engine::Resources::Folder()) {
        Engine::Testing::UseShippedResources();
        Engine::Screen::SetResolution(800, 600);
        KAssetManager::DefaultAssetType = eAssetType::EngineResources;
        // Drops assets cached by earlier tests, so a layout is loaded afresh in each one.
        KAssetManager::ReleaseCachingAssets();
        KWindow_base::GuiPath = kGuiPath;

        Engine::SceneObject* ui = Engine::CreateUIObject("UI");
        canvas_ = ui->AddComponent<Engine::Canvas>();
        Engine::SceneObject* fade = Engine::CreateUIObject("Fade", ui->transform());
        fade_ = fade->AddComponent<Engine::Image>();
        // The fade image starts hidden; FadeOutIn shows it for as long as a fade runs.
        fade->SetActive(false);
        manager_ = ui->AddComponent<KWindowManager>();
        manager_->_fade_image = fade_;
    }
    ~KWindowManagerTest() override {
        KWindow_base::GuiPath.clear();
        // A test stores a lambda here that refers to its own local list, so it must not outlive
        // that test.
        KWindow_base::OnFocusWindow = nullptr;
        KAssetManager::DefaultAssetType = eAssetType::AddressableAsset;
        KAssetManager::ReleaseCachingAssets();
        // This body runs before the members are destroyed, so the event table is emptied while the
        // runtime still exists.
        KEventHandler::ClearTable();
        Engine::Resources::SetFolder(previousFolder_);
    }

    /// Runs frames until the task completes; the layout decodes on a worker.
    template <class T>
    bool Finish(const Engine::Task<T>& task) {
        // A task that is already complete runs no frame. The sleep gives the worker real time, and
        // 5000 rounds of 200 µs allow at least one second.
        for (int frame = 0; frame < 5000 && !task.IsCompleted(); ++frame) {
            host_.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return task.IsCompleted();
    }
    template <class T>
    T* Open(float x = 0.0f, float y = 0.0f, bool fullscreen = false) {
        Engine::Task<T*> task = manager_->OpenWindowAsync<T>(x, y, fullscreen);
        EXPECT_TRUE(Finish(task));
        // The result is read only from a task that succeeded; a failed or unfinished one gives
        // null.
        return task.IsCompletedSuccessfully() ? task.Result() : nullptr;
    }
    /// Shows a box and runs frames until it is on screen.
    KWindow_MessageBox* ShowBox(eMessageBoxType type, const std::string& text,
                                std::function<void(eMessageBoxButton)> answer = nullptr) {
        manager_->ShowMessageBox(type, text, std::move(answer));
        for (int frame = 0; frame < 5000; ++frame) {
            // The box is fetched anew in each round because it does not exist until its layout has
            // loaded. Once it is loaded and shown, this returns without running a frame.
            KWindow_MessageBox* box = manager_->MessageBox();
            if (box && box->sceneObject()->activeSelf()) {
                return box;
            }
            host_.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return nullptr;
    }
    static Engine::Button* ButtonOf(const Engine::Ref<Engine::SceneObject>& object) {
        return object ? object->GetComponent<Engine::Button>() : nullptr;
    }
    std::vector<std::string> Errors() const { return log_.Sink().Texts(Engine::LogLevel::Error); }
    // Copies of a layout carry the suffix "(Clone)", so counting names reveals a second copy that
    // the manager's own list would not show.
    int CopiesNamed(const std::string& name) const {
        int count = 0;
        runtime_.ForEachObject(true,
                               [&](Engine::SceneObject& object) { count += object.name() == name ? 1 : 0; });
        return count;
    }

    // Declared first, so it is set before the runtime is built and is still valid when the
    // destructor body restores the folder.
    fs::path previousFolder_;
    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 0.1};
    Engine::Canvas* canvas_ = nullptr;
    Engine::Image* fade_ = nullptr;
    KWindowManager* manager_ = nullptr;
};

TEST_F(KWindowManagerTest, AWindowLoadsOnceFromItsLayoutAndIsShownAgain) {
    EXPECT_EQ(KWindowManager::LayoutName<KWindow_Loading>(),
              "Assets/Data/05. Mossgarden/02. Gui/Prefabs/KWindow_Loading.prefab");
    KWindow_Loading* window = Open<KWindow_Loading>(0, 0, true);
    ASSERT_NE(window, nullptr) << "the folder's spaces and dots load";
    EXPECT_EQ(window->transform()->parent(), canvas_->transform());
    // Opened as full screen: zero offsets on both corners make the window fill its anchors.
    EXPECT_EQ(window->UiRect()->offsetMin(), Engine::Vector2::zero);
    EXPECT_EQ(window->UiRect()->offsetMax(), Engine::Vector2::zero);
    // The newest window is the last child of the canvas, which draws it over its siblings.
    EXPECT_EQ(window->transform()->GetSiblingIndex(), canvas_->transform()->childCount() - 1);
    EXPECT_TRUE(manager_->IsOpend<KWindow_Loading>());

    // Closing by pointer only hides the window, unlike the call by type further down, which
    // destroys it.
    manager_->CloseWindow(window);
    EXPECT_FALSE(manager_->IsOpend<KWindow_Loading>());
    EXPECT_EQ(manager_->FindWindow<KWindow_Loading>(), window) << "hidden, still managed";
    KWindow_Loading* again = Open<KWindow_Loading>(30, 40);
    EXPECT_EQ(again, window);
    EXPECT_EQ(manager_->Windows().size(), 1u);
    EXPECT_EQ(CopiesNamed("KWindow_Loading(Clone)"), 1);
    // Reusing a hidden window still applies the position of the new call.
    EXPECT_EQ(window->UiRect()->anchoredPosition(), Engine::Vector2(30, 40));

    // The first toggle hides the shown window, and the second shows it at the position passed with
    // it.
    manager_->ToggleWindow<KWindow_Loading>(0, 0);
    EXPECT_FALSE(window->sceneObject()->activeSelf());
    manager_->ToggleWindow<KWindow_Loading>(5, 6);
    host_.RunFrames(1);
    EXPECT_TRUE(window->sceneObject()->activeSelf());
    EXPECT_EQ(window->UiRect()->anchoredPosition(), Engine::Vector2(5, 6));

    manager_->CloseWindow<KWindow_Loading>();  // destroys by default
    EXPECT_EQ(manager_->FindWindow<KWindow_Loading>(), nullptr);
    // The window is no longer found at once; this frame lets the destruction finish, so the count
    // below sees only the reloaded copy.
    host_.RunFrames(1);
    KWindow_Loading* reloaded = Open<KWindow_Loading>();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(CopiesNamed("KWindow_Loading(Clone)"), 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(KWindowManagerTest, AMissingLayoutLogsItsErrorAndYieldsNone) {
    // The load completes with no window, logs a single error and adds nothing to the manager's
    // list.
    EXPECT_EQ(Open<KWindow_Missing>(), nullptr);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[Error]Cant Found Window-KWindow_Missing"), std::string::npos) << errors[0];
    EXPECT_TRUE(manager_->Windows().empty());
}

TEST_F(KWindowManagerTest, FindWindowAsyncCompletesOnceTheWindowIsThere) {
    Engine::Task<KWindow_Loading*> found = manager_->FindWindowAsync<KWindow_Loading>();
    host_.RunFrames(3);
    EXPECT_FALSE(found.IsCompleted());
    KWindow_Loading* window = Open<KWindow_Loading>();
    // The window is open by now; one more frame lets the waiting task notice it.
    host_.RunFrames(1);
    ASSERT_TRUE(found.IsCompleted());
    EXPECT_EQ(found.Result(), window);
}

TEST_F(KWindowManagerTest, AMessageBoxAnswersOnlyItsOwnCallerOnce) {
    std::vector<std::string> answers;
    KWindow_MessageBox* box = ShowBox(eMessageBoxType::YESNO, "저장할까요?", [&](eMessageBoxButton b) {
        answers.push_back("first " + std::to_string(int(b)));
    });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->_message->text, "저장할까요?");
    EXPECT_TRUE(box->_button_yes->activeSelf());
    EXPECT_TRUE(box->_button_no->activeSelf());
    EXPECT_FALSE(box->_button_ok->activeSelf());

    // No frame runs between the press and the checks: the box is hidden and the answer delivered
    // within the press itself.
    ButtonOf(box->_button_yes)->Press();
    EXPECT_FALSE(box->sceneObject()->activeSelf());
    EXPECT_EQ(answers, std::vector<std::string>{"first 1"});

    EXPECT_EQ(ShowBox(eMessageBoxType::OK, "완료",
                      [&](eMessageBoxButton b) { answers.push_back("second " + std::to_string(int(b))); }),
              box)
        << "the box is loaded once and reused";
    EXPECT_FALSE(box->_button_yes->activeSelf());
    EXPECT_TRUE(box->_button_ok->activeSelf());
    ButtonOf(box->_button_ok)->Press();
    EXPECT_EQ(answers, (std::vector<std::string>{"first 1", "second 0"}));

    // A box that replaces an unanswered one takes the answer for itself.
    ShowBox(eMessageBoxType::YESNO, "하나", [&](eMessageBoxButton) { answers.push_back("replaced"); });
    ShowBox(eMessageBoxType::YESNO, "둘",
            [&](eMessageBoxButton b) { answers.push_back("third " + std::to_string(int(b))); });
    // The handler of the replaced question is dropped, not called with some default, so only the
    // third one receives this answer.
    ButtonOf(box->_button_no)->Press();
    EXPECT_EQ(answers.back(), "third 2");
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "replaced"), 0);
    EXPECT_EQ(CopiesNamed("KWindow_MessageBox(Clone)"), 1);
}

TEST_F(KWindowManagerTest, AnAnswerMayOpenTheNextQuestion) {
    std::vector<eMessageBoxButton> answers;
    KWindow_MessageBox* box = ShowBox(eMessageBoxType::YESNO, "계속할까요?", [&](eMessageBoxButton b) {
        answers.push_back(b);
        // The box must be hidden before its handler runs; hiding it afterwards would also remove
        // the question the handler has just put up.
        manager_->ShowMessageBox(eMessageBoxType::OK, "다음",
                                 [&](eMessageBoxButton next) { answers.push_back(next); });
    });
    ButtonOf(box->_button_yes)->Press();
    EXPECT_TRUE(box->sceneObject()->activeSelf()) << "the next box is on screen";
    EXPECT_EQ(box->_message->text, "다음");
    // The layout is already loaded, so the second question is on screen without a frame in between
    // and can be answered right away.
    ButtonOf(box->_button_ok)->Press();
    EXPECT_EQ(answers, (std::vector<eMessageBoxButton>{eMessageBoxButton::YES, eMessageBoxButton::OK}));
}

TEST_F(KWindowManagerTest, AnErrorBoxHasNoButtonsAndClosesFromCode) {
    std::vector<eMessageBoxButton> answers;
    manager_->ShowErrorMessage("연결할 수 없습니다", [&](eMessageBoxButton b) { answers.push_back(b); });
    // Shows the same text again without a handler to get hold of the box, and thereby replaces the
    // question asked above.
    KWindow_MessageBox* box = ShowBox(eMessageBoxType::None, "연결할 수 없습니다");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->_button_ok->activeSelf());
    EXPECT_FALSE(box->_button_yes->activeSelf());
    EXPECT_FALSE(box->_button_no->activeSelf());
    EXPECT_TRUE(answers.empty()) << "the second show replaced the question; its answer has no caller";
    manager_->CloseMessageBox();
    EXPECT_FALSE(box->sceneObject()->activeSelf());
    EXPECT_TRUE(answers.empty());

    manager_->ShowErrorMessage("다시", [&](eMessageBoxButton b) { answers.push_back(b); });
    // Closing from code delivers the given button to the waiting handler, just as a press would.
    manager_->CloseMessageBox(eMessageBoxButton::NO);
    EXPECT_EQ(answers, std::vector<eMessageBoxButton>{eMessageBoxButton::NO});
}

TEST_F(KWindowManagerTest, ButtonLocksReleaseAfterTheirWaitOrWhenUnlocked) {
    KWindow_MessageBox* box = ShowBox(eMessageBoxType::YESNO, "잠금");
    ASSERT_NE(box, nullptr);
    Engine::Button* yes = ButtonOf(box->_button_yes);
    int timeouts = 0;
    // Locks for 1 s: after 5 frames (0.5 s) the buttons are still off, and after 12 frames (1.2 s)
    // the lock has run out and called its handler once.
    const std::int64_t id = box->ButtonLock(1.0f, [&] { ++timeouts; });
    EXPECT_FALSE(yes->interactable);
    host_.RunFrames(5);
    EXPECT_FALSE(yes->interactable);
    host_.RunFrames(7);
    EXPECT_TRUE(yes->interactable) << "no unlock within the wait: the buttons come back";
    EXPECT_EQ(timeouts, 1);
    // Unlocking returns true for a lock that has already run out and false for one still waiting,
    // as the two calls below show.
    EXPECT_TRUE(box->ButtonUnlock(id)) << "already run out";
    EXPECT_EQ(timeouts, 1);

    const std::int64_t early = box->ButtonLock([&] { ++timeouts; });
    host_.RunFrames(3);
    EXPECT_FALSE(box->ButtonUnlock(early));
    EXPECT_TRUE(yes->interactable);
    const std::int64_t quiet = box->ButtonLock(1.0f);
    // With false as the second argument the lock ends but the buttons stay disabled.
    EXPECT_FALSE(box->ButtonUnlock(quiet, false));
    EXPECT_FALSE(yes->interactable) << "unlocked without enabling";
    // Runs 15 s, far past the 1 s of the last lock, to show that a cancelled wait does not fire
    // later.
    host_.RunFrames(150);
    EXPECT_EQ(timeouts, 1) << "an unlocked lock never reports a time-out";
    EXPECT_TRUE(box->OverlapCoroutines().empty());
}

TEST_F(KWindowManagerTest, FadeOutInRunsTheActionWhileTheScreenIsCovered) {
    bool ranAtOnce = false;
    // With a length of zero the action runs inside the call, and the fade image is not left on
    // screen.
    manager_->FadeOutIn(0.0f, [&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
    EXPECT_FALSE(fade_->sceneObject()->activeSelf());

    double calledAt = -1;
    float alphaThen = -1;
    bool activeThen = false;
    const double start = Engine::Time::time();
    // The values are noted inside the action, because the image fades and hides again afterwards.
    manager_->FadeOutIn(1.0f, [&] {
        calledAt = Engine::Time::time() - start;
        alphaThen = fade_->color.a;
        activeThen = fade_->sceneObject()->activeSelf();
    });
    EXPECT_TRUE(fade_->sceneObject()->activeSelf());
    double goneAt = -1;
    // At most 40 frames, or 4 s; the loop ends at the first frame that finds the image hidden.
    for (int frame = 0; frame < 40 && goneAt < 0; ++frame) {
        host_.RunFrames(1);
        if (!fade_->sceneObject()->activeSelf()) {
            goneAt = Engine::Time::time() - start;
        }
    }
    EXPECT_NEAR(calledAt, 1.0, 0.15);
    EXPECT_TRUE(activeThen);
    EXPECT_GT(alphaThen, 0.85f) << "covered when the action runs";
    // The action runs at about 1 s and the image is gone at about 2.5 s, so uncovering the screen
    // takes about 1.5 s longer.
    EXPECT_NEAR(goneAt, 2.5, 0.25);
    // The alpha is compared with itself, so only the three colour parts have to be 1.
    EXPECT_EQ(fade_->color, Engine::Color(1, 1, 1, fade_->color.a)) << "tinted white";
}

TEST_F(KWindowManagerTest, TheLoadingWindowShowsWholePercentsAndStartsAtZero) {
    KWindow_Loading* loading = Open<KWindow_Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(KWindow_Loading::Instance(), loading);
    loading->SetProgress(0.456f);
    // 45.6 % is rounded to 46, while the slider keeps the exact 0.456.
    EXPECT_EQ(loading->LoadingPercent->text, "46 %");
    EXPECT_NEAR(loading->LoadingSlider->value(), 0.456f, 1e-6f);
    // 0.57 has no exact float form and lies slightly below it, so cutting off the fraction instead
    // of rounding could show 56.
    loading->SetProgress(0.57f);
    EXPECT_EQ(loading->LoadingPercent->text, "57 %");
    // Hiding and showing the window again sets its display back, so old progress does not
    // reappear.
    loading->sceneObject()->SetActive(false);
    loading->sceneObject()->SetActive(true);
    EXPECT_EQ(loading->LoadingPercent->text, "0 %");
    EXPECT_EQ(loading->LoadingSlider->value(), 0.0f);
}

TEST_F(KWindowManagerTest, TogglesFocusAndListRows) {
    KWindow_Loading* window = Open<KWindow_Loading>();
    ASSERT_NE(window, nullptr);
    // Without an argument the call returns the new state; with a panel, as below, it returns the
    // state before the flip.
    EXPECT_FALSE(window->ToggleOpenClose()) << "shown, now hidden";
    EXPECT_TRUE(window->ToggleOpenClose());
    Engine::SceneObject* panel = Engine::SceneObject::Create("Panel");
    EXPECT_TRUE(window->ToggleOpenClose(panel)) << "gives the state before the flip";
    EXPECT_FALSE(panel->activeSelf());

    std::vector<KWindow_base*> focused;
    KWindow_base::OnFocusWindow = [&](KWindow_base* w) { focused.push_back(w); };
    Engine::PointerEventData pointer;
    window->OnPointerDown(pointer);
    // With this flag off, a press no longer reports focus, so the list below holds the window
    // once.
    window->UsingFocusWindow = false;
    window->OnPointerDown(pointer);
    EXPECT_EQ(focused, std::vector<KWindow_base*>{window});

    // Rows: a template with a row component, copied under a list parent.
    Engine::SceneObject* rowTemplate = Engine::SceneObject::Create("Row");
    rowTemplate->AddComponent<KTestRow>();
    Engine::SceneObject* list = Engine::SceneObject::Create("List");
    // The list stands away from the origin, so a local position of zero shows that rows are placed
    // relative to their parent.
    list->transform()->SetPosition({10, 0, 0});
    for (int i = 0; i < 3; ++i) {
        KTestRow* row = KWindow_base::AddListItem<KTestRow>(rowTemplate, list->transform());
        ASSERT_NE(row, nullptr);
        row->Value = i;
        EXPECT_EQ(row->LocalPosition(), Engine::Vector3::zero);
    }
    Engine::SceneObject::Create("Plain", list->transform());  // no row: skipped
    std::vector<int> values;
    for (KTestRow* row : KWindow_base::GetListItems<KTestRow>(list->transform())) {
        values.push_back(row->Value);
    }
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
    // Only the row with value 1 goes: three rows and the plain object make four children, and
    // three remain.
    KWindow_base::RemoveListItem<KTestRow>(list->transform(), [](KTestRow* row) { return row->Value == 1; });
    // Lets the removal finish before the children are counted.
    host_.RunFrames(1);
    EXPECT_EQ(list->transform()->childCount(), 3);
    // Clears every child, including the plain object that has no row component.
    KWindow_base::ClearListItem(list->transform());
    EXPECT_EQ(list->transform()->childCount(), 0) << "detached at once, destroyed at the frame's end";
    // The template has no KWindow_Loading component, so asking for one gives null.
    EXPECT_EQ(KWindow_base::AddListItem<KWindow_Loading>(rowTemplate, list->transform()), nullptr);
}

}  // namespace
}  // namespace Oskel
