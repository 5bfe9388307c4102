#pragma once

#include <optional>
#include <set>
#include <string>

#include "game/board/FbBaseObject.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/eEstateWindowType.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/resources/Sprite.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

class FbBoardNode_Estate;

/// The pupil's panel on a real estate square: buy the land (at half price after a right quiz
/// answer), build the next building on one's own land, or pay the rent on someone else's (half
/// after a right answer, or waived with a toll pass). Open while its object is active; the match
/// waits for it to close. It shows the prices the rules give (`FbRules`) and hands the pupil's
/// choice to the square (`FbBoardNode_Estate::Settle`), which carries it out.
class FbWindow_RealEstate : public FbBaseObject {
public:
    struct NSetting {
        Engine::Ref<Engine::Sprite> _villa_icon;
        Engine::Ref<Engine::Sprite> _building_icon;
        Engine::Ref<Engine::Sprite> _hotel_icon;
        Engine::Ref<Engine::Text> _name;
        /// The estate's picture, "NodeImgs/" + its name without dots.
        Engine::Ref<Engine::Image> _img;
        Engine::Ref<Engine::SceneObject> _buy_root;
        Engine::Ref<Engine::Text> _buy_price;
        Engine::Ref<Engine::Text> _sale_price;
        Engine::Ref<Engine::Text> _use_price;
        Engine::Ref<Engine::Button> _btn_buy;
        Engine::Ref<Engine::SceneObject> _pay_root;
        Engine::Ref<Engine::Text> _pay_price;
        Engine::Ref<Engine::SceneObject> _btn_hipath;
        Engine::Ref<Engine::SceneObject> _build_root;
        Engine::Ref<Engine::Image> _build_img;
        Engine::Ref<Engine::Text> _build_price;
        Engine::Ref<Engine::Text> _build_pay_price;
        Engine::Ref<Engine::Button> _btn_build;
        Engine::Ref<Engine::SceneObject> _complete_root;
        /// The panel's close button: hidden while a toll is asked, so a toll is paid or waived
        /// with a pass, never closed away.
        Engine::Ref<Engine::SceneObject> _btn_close;
        /// The toll page's sentence: it says so when the pupil's money does not cover the toll.
        Engine::Ref<Engine::Text> _pay_note;
        BOOST_DESCRIBE_CLASS(NSetting, (),
                             (_villa_icon, _building_icon, _hotel_icon, _name, _img, _buy_root, _buy_price,
                              _sale_price, _use_price, _btn_buy, _pay_root, _pay_price, _btn_hipath,
                              _build_root, _build_img, _build_price, _build_pay_price, _btn_build,
                              _complete_root, _btn_close, _pay_note),
                             (), ())
    };
    struct NPopup {
        BOOST_DESCRIBE_CLASS(NPopup, (), (), (), ())
    };
    NSetting Setting;
    NPopup Popup;

    /// Fills and shows the panel when the current player stands on a real estate square.
    void Open(eEstateWindowType type, bool sale);
    /// The toll page's sentences: the usual one, and the one shown when the money is short.
    static constexpr const char* kTollNote = "다른 사람의 땅이에요. 통행료를 내야 해요.";
    static constexpr const char* kTollShortNote = "돈이 모자라서 통행료를 낼 수 없어요";

    /// The panel's confirm button, whatever it offers: pay, build or buy.
    void OnClick_Buy();
    /// Spends one toll pass instead of paying the rent.
    void OnClick_UseHipath();
    /// Closes without buying or building; while a toll is asked it does nothing (the toll page
    /// has no close button: the pupil pays or uses a toll pass).
    void OnClick_Close();
    /// Hides the window and stops what it runs; used when the board goes away.
    void Close();

    bool IsOpend() const;
    eEstateWindowType CurrentType() const { return _current_type; }
    bool Sale() const { return _sale; }

private:
    /// The estate square under the current player, or null.
    FbBoardNode_Estate* CurrentEstate() const;

    std::optional<FbDataInfo_Estate> _data;
    std::set<std::string> _missingPictures;
    eEstateWindowType _current_type = eEstateWindowType::Buy;
    bool _sale = false;

    BOOST_DESCRIBE_CLASS(FbWindow_RealEstate, (FbBaseObject),
                         (Setting, Popup, OnClick_Buy, OnClick_UseHipath, OnClick_Close), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_RealEstate::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_RealEstate::NPopup);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_RealEstate);
