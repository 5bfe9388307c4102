// Writes an offscreen screenshot of every match window, for people to look at:
//
//     window-shots [--out DIR] [--resources DIR] [--seed S]
//
// A stage-1 match is played for a while by the built-in pupil (so the heads-up shows a match in
// progress), then the turn loop is stopped and each window is opened in turn in the state named by
// its file: hud, quiz-ox, quiz-choice, quiz-correct, quiz-wrong, estate-buy, estate-build,
// estate-pay, estate-complete, card-0 .. card-7, event-saving, event-recept, event-travel,
// vacation, pause, pause-keyboard (the keyboard's focus ring), options; then the school session's
// login panel and its popup over the match:
// school-login, school-popup.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "framework/shell/KAssetManager.h"
#include "framework/shell/KSceneManager.h"
#include "game/autoplay/FbAutoPlayer.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "game/screens/FbGuidePages.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "game/screens/FbWindow_Chance.h"
#include "game/screens/FbWindow_Event.h"
#include "game/screens/FbWindow_Lobby.h"
#include "game/screens/FbWindow_Options.h"
#include "game/screens/FbWindow_Quiz.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "game/screens/FbWindow_Result.h"
#include "game/screens/FbWindow_Vacation.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Object.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneQueries.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/WindowHost.h"
#include "school/LogInPanel.h"
#include "school/NetworkManager.h"
#include "school/PopupManager.h"
#include "school/StarDataManager.h"

namespace {

using namespace Oskel::Pennyroad;

class Shots {
public:
    Shots(Engine::Runtime& runtime, Engine::WindowHost& host, std::filesystem::path out)
        : runtime_(runtime), host_(host), out_(std::move(out)) {}

    FbScene_BoardGame* Scene() const { return FbRoot::Instance()->Scene_BoardGame(); }
    FbBoardGame* Game() const { return Scene()->CurrentBoardGame(); }
    FbPlayer* Pupil() const { return Game()->MyPlayer(); }

    /// Steps the game without drawing (drawing offscreen is slow) until `done`.
    bool RunUntil(const std::function<bool()>& done, int frames) {
        // `done` is asked before each step and once after the last, so a condition already true
        // costs no step. At 1/60 s a step, 60 frames are one second of game time.
        for (int k = 0; k < frames; ++k) {
            if (done()) {
                return true;
            }
            runtime_.Step(1.0 / 60.0);
        }
        return done();
    }

    void Save(const std::string& name) {
        // RunUntil does not draw, so frames are run here to get the latest changes into the
        // picture.
        host_.RunFrames(3);
        std::string error;
        const auto file = out_ / (name + ".png");
        if (host_.SaveScreenshot(file, error)) {
            std::printf("%s\n", file.string().c_str());
        } else {
            std::fprintf(stderr, "window-shots: %s not written: %s\n", name.c_str(), error.c_str());
            ++failures_;
        }
    }

    void CloseAll() {
        Scene()->Window_Quiz()->Close();
        Scene()->Window_RealEstate()->Close();
        Scene()->Window_Chance()->Close();
        Scene()->Window_Event()->Close();
        Scene()->Window_Vacation()->Close();
    }

    void MoveTo(FbPlayer* player, int index) {
        // The jump is a coroutine and moves on only as the game is stepped: up to 300 steps (5 s)
        // for the index to change, then two more in any case, as their condition is never true.
        player->StartCoroutine(player->JumpToNode(index, false));
        RunUntil([&] { return player->CurrentNodeIndex() == index; }, 300);
        RunUntil([] { return false; }, 2);
    }

    void MakeCurrent(FbPlayer* player) {
        // At most 8 turns are passed on, so a player who never comes up cannot hang the tool.
        for (int guard = 0; Game()->CurrentPlayer() != player && guard < 8; ++guard) {
            Game()->NextUser();
        }
    }

    /// `player` owns estate `index` with `buildings` on it (bought and built as a computer does).
    void Own(FbPlayer* player, int index, int buildings) {
        FbBoardNode* estate = Game()->GetNode(index);
        if (estate->Owner() && estate->Owner() != player) {
            return;
        }
        const bool mine = player->IsMyPlayer();
        // Off while buying, so that PlayAction does not treat this as the local player's move; put
        // back at the end.
        player->SetIsMyPlayer(false);
        MakeCurrent(player);
        MoveTo(player, index);
        const int money = player->_money;
        player->_money = 10 * 1000 * 1000;
        // Step 0 is the purchase, each later one a building. Unowned with `buildings` 1: k = 0, 1,
        // two actions. Owned with one building and 3 wanted: k = 2, 3, two more.
        for (int k = estate->Owner() ? estate->BuildingCount() + 1 : 0; k <= buildings; ++k) {
            estate->PlayAction(player);
        }
        player->PayMoney(player->_money - money);  // back to what it had, the label too
        player->SetIsMyPlayer(mine);
    }

    /// The first estate square with no owner, from `from` on.
    int Unowned(int from) const {
        for (int k = from; k < Game()->NodeCount(); ++k) {
            FbBoardNode* node = Game()->GetNode(k);
            if (node->DataInfo() && !node->Owner()) {
                return k;
            }
        }
        // With none free the caller gets `from` itself, whatever stands there.
        return from;
    }

    int Run(std::uint32_t seed) {
        LobbyShots();
        Engine::Random::InitState(seed);
        FbNetDataCenter::Stage = 1;
        Oskel::KSceneManager::Instance()->ChangeScene<FbScene_BoardGame>().FireAndForget("window-shots");
        if (!RunUntil([&] { return Game() != nullptr; }, 60)) {
            std::fprintf(stderr, "window-shots: the match did not start\n");
            return 1;
        }
        // A match in progress: the pupil plays until its roll is offered some turns in.
        FbAutoPlayer* pupil = FbAutoPlayer::Install(seed, 0, {});
        RunUntil([&] { return Game()->Turn() >= 6 && Game()->IsWaitingForRoll(); }, 60 * 60 * 20);
        Engine::Object::Destroy(pupil->sceneObject());
        RunUntil([] { return false; }, 40);
        Save("hud");

        Game()->StopAllCoroutines();
        CloseAll();
        MakeCurrent(Pupil());
        Pupil()->AddMoney(500000 - Pupil()->_money);

        // Quiz: a question from the table when the estate has one, else a sample.
        const int square = Unowned(1);
        MoveTo(Pupil(), square);
        const std::string city = Game()->GetNode(square)->NodeName();
        FbWindow_Quiz* quiz = Scene()->Window_Quiz();
        std::vector<FbDataInfo_Quiz> questions = quiz->Questions();
        auto sample = [&](bool ox) {
            FbDataInfo_Quiz question;
            question.City = city;
            question.Quiz = ox ? city + "에는 바다가 있다." : city + "이(가) 있는 나라는 어디일까요?";
            question.Answer = "1";
            question.Option1 = ox ? "O" : "대한민국";
            question.Option2 = ox ? "X" : "일본";
            question.Option3 = ox ? "" : "중국";
            question.Option4 = ox ? "" : "몽골";
            question.Comment = city + "에 대한 설명이 여기에 나와요. 지도에서 찾아 보세요!";
            return question;
        };
        for (bool ox : {true, false}) {
            std::vector<FbDataInfo_Quiz> one;
            for (const auto& question : questions) {
                if (question.City == city && (question.Option3.empty() && question.Option4.empty()) == ox) {
                    one.push_back(question);
                    break;
                }
            }
            if (one.empty()) {
                one.push_back(sample(ox));
            }
            quiz->SetQuestions(one);
            quiz->Open(city, eEstateWindowType::Buy);
            Save(ox ? "quiz-ox" : "quiz-choice");
        }
        quiz->OnClick_Check(true, eEstateWindowType::Buy);
        Save("quiz-correct");
        quiz->Close();
        quiz->Open(city, eEstateWindowType::Buy);
        quiz->OnClick_Check(false, eEstateWindowType::Buy);
        Save("quiz-wrong");
        quiz->Close();
        quiz->SetQuestions(questions);

        FbWindow_RealEstate* estate = Scene()->Window_RealEstate();
        estate->Open(eEstateWindowType::Buy, true);
        Save("estate-buy");
        estate->Close();
        const int own = Unowned(square + 1);
        Own(Pupil(), own, 1);
        MakeCurrent(Pupil());
        estate->Open(eEstateWindowType::Build, false);
        Save("estate-build");
        estate->Close();
        Own(Pupil(), own, 3);
        MakeCurrent(Pupil());
        estate->Open(eEstateWindowType::Build, false);
        Save("estate-complete");
        estate->Close();
        const int rented = Unowned(own + 1);
        Own(Game()->Players()[1], rented, 2);
        MakeCurrent(Pupil());
        MoveTo(Pupil(), rented);
        Pupil()->_hipath = 1;
        estate->Open(eEstateWindowType::Pay, false);
        Save("estate-pay");
        estate->Close();

        MoveTo(Pupil(), 3);
        for (int card = 0; card < 8; ++card) {
            Scene()->Window_Chance()->Open(card);
            Save("card-" + std::to_string(card));
        }
        Scene()->Window_Chance()->Close();

        FbWindow_Event* notice = Scene()->Window_Event();
        notice->Open(FbWindow_Event::eEventType::Saving, 30000);
        Save("event-saving");
        notice->Open(FbWindow_Event::eEventType::Recept, 120000);
        Save("event-recept");
        notice->Open(FbWindow_Event::eEventType::Travel, 0);
        Save("event-travel");
        notice->Close();
        Scene()->Window_Vacation()->Open(2);
        Save("vacation");
        Scene()->Window_Vacation()->Close();
        Scene()->Window_BoardGame()->OnClick_Pause();
        Save("pause");
        // The keyboard's focus ring on the popup's second choice, then the options above it.
        if (Engine::EventSystem* events = Engine::EventSystem::current()) {
            events->MoveFocus(false);
            events->MoveFocus(false);
            Save("pause-keyboard");
            events->SetSelectedGameObject(nullptr);
        }
        if (auto* options =
                Scene()->Window_BoardGame()->sceneObject()->GetComponentInChildren<FbWindow_Options>(true)) {
            options->Open();
            Save("options");
            options->Close();
        }
        Scene()->Window_BoardGame()->OnClick_Resume();

        // The result, won (the pupil richest) and lost (the pupil out, second by money).
        FbWindow_Result* result = Scene()->Window_Result();
        for (FbPlayer* player : Game()->Players()) {
            player->PayMoney(player->CurrentMoney());
        }
        Pupil()->AddMoney(640000);
        Game()->Players()[1]->AddMoney(310000);
        result->Open();
        Save("result-win");
        Pupil()->PayMoney(400000);
        Game()->Players()[1]->AddMoney(200000);
        Pupil()->GameOver();
        result->Open();
        Save("result-lose");
        result->Close();
        SchoolShots();
        return failures_ == 0 ? 0 : 1;
    }

    /// The lobby as the game's scene shows it: the start page under the login panel, then (the pupil
    /// known) the start page, the lobby page, the stage selection with some stars, every page of the
    /// game guide.
    void LobbyShots() {
        auto* window = Engine::FindObjectOfType<FbWindow_Lobby>();
        auto* guide = Engine::FindObjectOfType<FbGuidePages>(true);
        if (!window || !guide || !StarDataManager::Instance()) {
            std::fprintf(stderr,
                         "window-shots: the game's scene has no lobby window, guide or star record\n");
            ++failures_;
            return;
        }
        Save("lobby-login");
        NetworkManager::uuid = "window-shots";  // as a launch link names the pupil: the panel goes
        Save("lobby-start");
        window->OnClick_Play();
        Save("lobby");
        StarDataManager::Grid stars{};
        stars[0][0] = {3, 2, 1, 0, 0, 0};
        StarDataManager::Instance()->SetStarDatas(stars);
        window->OnClick_StageSelectPopup();
        Save("lobby-stage-select");
        window->OnClick_StageSelectClose();
        guide->Open();
        for (int page = 1; page <= guide->PageCount(); ++page) {
            Save("lobby-guide-" + std::to_string(page));
            guide->OnClick_Next();
        }
        guide->Close();
        NetworkManager::uuid.clear();
    }

    /// The login panel (an id typed, the server's message shown) on a canvas of its own, then the
    /// session's popup above everything.
    void SchoolShots() {
        auto* sessionPrefab = Engine::Resources::Load<Engine::SceneObject>("Prefabs/School/Session");
        auto* panelPrefab = Engine::Resources::Load<Engine::SceneObject>("Prefabs/School/LogInPanel");
        if (!sessionPrefab || !panelPrefab) {
            std::fprintf(stderr, "window-shots: the school layouts did not load\n");
            ++failures_;
            return;
        }
        Engine::Instantiate(*sessionPrefab, nullptr);
        Engine::SceneObject* canvasObject = Engine::CreateUIObject("LoginCanvas");
        auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
        canvas->scaleMode = Engine::CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1280.0f, 720.0f};
        canvas->sortingOrder = 50;
        auto* panel =
            Engine::Instantiate(*panelPrefab, canvasObject->transform())->GetComponent<LogInPanel>();
        panel->idInput->SetText("kim2027");
        panel->passwordInput->SetText("secret");
        panel->ErrorPopup("아이디 또는 비밀번호가 올바르지 않습니다.");
        Save("school-login");
        PopupManager::Instance()->PopupOpen(false, "종료시간이 되어 게임이 종료됩니다.", nullptr, nullptr);
        Save("school-popup");
    }

private:
    Engine::Runtime& runtime_;
    Engine::WindowHost& host_;
    std::filesystem::path out_;
    int failures_ = 0;
};

}  // namespace

// Exit codes: 0 when every picture was written, 1 when one was not or the match did not start, 3
// when the scene "Main" does not load. CLI11_PARSE returns its own for --help and bad options.
int main(int argc, char** argv) {
    CLI::App app{"Writes an offscreen screenshot of every match window"};
    std::string out = "window-shots";
    std::string resources = PENNYROAD_SOURCE_RESOURCES;
    std::uint32_t seed = 4;
    app.add_option("--out", out, "Folder for the pictures");
    app.add_option("--resources", resources, "Resource folder");
    app.add_option("--seed", seed, "Seed of the match shown");
    CLI11_PARSE(app, argc, argv);

    std::filesystem::create_directories(out);
    Engine::Resources::SetFolder(resources);
    Oskel::KAssetManager::DefaultAssetType = Oskel::eAssetType::EngineResources;
    Engine::Runtime runtime;
    // Has to come before LoadScene, so that the runtime has a provider to get "Main" from.
    Engine::Resources::InstallSceneProvider(runtime);
    Engine::WindowOptions options;
    options.offscreen = true;
    options.rememberSize = false;
    Engine::WindowHost host(runtime, options);
    if (!runtime.LoadScene("Main")) {
        return 3;
    }
    host.RunFrames(1);
    Shots shots(runtime, host, out);
    return shots.Run(seed);
}
