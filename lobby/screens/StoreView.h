#pragma once
// The lobby's Shop part: the store controller's purchasable items as cards in four category
// boxes (packs, tickets, spins, boosters), rebuilt whenever the item collection changes. The card
// (`StoreItemView`) is also the purchase tile of the minigames' continue offer.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/logic/StoreController.h"
#include "server/model/JsonValue.h"
#include "services/SpriteManager.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Audio {
class SoundManager;
}
namespace MinigameCommons {
class DependancyContainer;
}

namespace Lobby::Screens {

// The name parts the store's rules match reward and item names against.
struct StoreNames {
    static constexpr std::string_view SHOP_TICKET_FIELD_NAME = "ticket";
    static constexpr std::string_view SHOP_TRAINING_TICKET_FIELD_NAME = "training_ticket";
    static constexpr std::string_view SHOP_SPIN_FIELD_NAME = "spin";
    static constexpr std::string_view NEW_SHOP_BOOSTER_IDENTIFIER_FIELD_NAME = "universal";
    static constexpr std::string_view SHOP_ADS_FIELD_NAME = "ads";
    static constexpr std::string_view SHOP_CONTINUE_TICKET = "ContinueTicket";
};

// The colours of a category scheme by what they tint (the scheme keeps them in one array).
struct CategoryColors {
    static const engine::Color& BGInMidtInterior(const ShopItemCategoryContainerSchema& s) { return s.backgroundColors[1]; }
    static const engine::Color& CategoryBGBottomStripe(const ShopItemCategoryContainerSchema& s) { return s.backgroundColors[2]; }
    static const engine::Color& CategoryBG(const ShopItemCategoryContainerSchema& s) { return s.backgroundColors[3]; }
    static const engine::Color& CategoryBGVerticalBGStripe(const ShopItemCategoryContainerSchema& s)
    {
        return s.backgroundColors[4];
    }
};

// The old price shown beside a discounted one: the price raised by a quarter, in the same
// currency format. None when the text is no price of the culture (only "en-US" is known, which
// is also the fall-back of a culture without an English name).
std::optional<std::string> RaisedByAQuarter(std::string_view localizedPrice);

class StoreItemIndividualDisplayView : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Text> count;
        engine::Ref<engine::Image> iconImage;
        engine::Ref<engine::Image> iconBorderSmallImage;
    };
    Data data;

    void Populate(int count, const ShopItemIconSchema* schema);
    void SetIcon(const ShopItemIconSchema& schema);
    void SetThemeSchema(const ShopItemCategoryContainerSchema& categorySchema);
    // P[0] is the base picture, P[i + 1] the picture from threshold T[i] on; the highest
    // threshold reached that has a picture wins.
    static engine::Ref<engine::Sprite> GetSchemaSprite(const std::vector<engine::Ref<engine::Sprite>>& icons,
                                                       const std::vector<int>& tierReqs, int count);
    // The count the last Populate showed, which picks the icon's tier.
    int Count() const { return run_.countRef; }

private:
    struct Run {
        int countRef{0};
    };
    engine::Fresh<Run> run_;
};

class StoreItemView : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Text> price;
        engine::Ref<engine::Text> oldPrice;
        engine::Ref<engine::Text> title;
        engine::Ref<engine::Text> comment;
        engine::Ref<StoreItemIndividualDisplayView> individualItemDisplayTemplate;
        engine::Ref<engine::Button> buy;
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void Populate(const Logic::StoreController::Item& item, bool allowClick);
    void Populate(const Logic::StoreController::ShopItem& shopItem);
    void OnBuyClicked();

    // The item the card was last populated with; none before.
    const std::optional<Logic::StoreController::Item>& Item() const { return run_.item; }
    const std::vector<engine::Ref<StoreItemIndividualDisplayView>>& IndividualItemDisplays() const
    {
        return run_.individualItemDisplays;
    }

private:
    struct Run {
        Logic::StoreController* storeController{nullptr};
        Audio::SoundManager* soundManager{nullptr};
        std::optional<Logic::StoreController::Item> item{};
        std::vector<engine::Ref<StoreItemIndividualDisplayView>> individualItemDisplays{};
    };
    engine::Fresh<Run> run_;
};

class StoreCategoryView : public engine::Component {
public:
    enum class Catergory : std::int32_t { Packs = 0, Tickets = 1, Spins = 2, Boosters = 3 };

    struct Data {
        Catergory category = Catergory::Packs;
        engine::Ref<engine::Transform> itemContentGroup;
        engine::Ref<engine::Image> rootBGImage;
        engine::Ref<engine::Image> stripBGImage;
        engine::Ref<engine::Image> verticalBGStripBGImage;
        engine::Ref<engine::Text> title;
    };
    Data data;

    void InitCategory();
    static ShopItemCategoryContainerSchema SetItemScheme(Catergory category);
    void AddItemToCategory(StoreItemView* item);
    void ToggleContainerVisibility();
    // Puts the box's cards side by side, centred, in sibling order, and the box as high as its
    // rows. The Shop part's layout is frozen long before the store is ready, so the cards place
    // themselves rather than wait for a layout group.
    // `cards`: the box's cards now shown, in sibling order (the cards of an earlier rebuild are
    // destroyed only at the frame's end).
    void ArrangeItems(const std::vector<engine::RectTransform*>& cards, float spacing);
    const ShopItemCategoryContainerSchema& CategorySchema() const { return run_.categorySchema; }

private:
    struct Run {
        int startingChildCountInContent{0};
        ShopItemCategoryContainerSchema categorySchema{};
    };
    engine::Fresh<Run> run_;
};

class StoreView : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view LoadingText = "Loading...";
    // Shown instead of the loading text once the platform store has refused to start, which it
    // does not retry by itself: "Loading..." would then never end.
    static constexpr std::string_view UnavailableTerm = "Shop_Unavailable";

    struct Data {
        engine::Ref<StoreItemView> packShopItemViewTemplate;
        engine::Ref<StoreItemView> boosterShopItemViewTemplate;
        engine::Ref<StoreItemView> spinShopItemViewTemplate;
        engine::Ref<StoreItemView> ticketShopItemViewTemplate;
        engine::Ref<StoreItemView> genericShopItemViewTemplate;
        engine::Ref<StoreCategoryView> boosterCat;
        engine::Ref<StoreCategoryView> packCat;
        engine::Ref<StoreCategoryView> ticketsCat;
        engine::Ref<StoreCategoryView> spinsCat;
        engine::Ref<engine::Image> storeBottomCornersBGBorderImage;
        engine::Ref<engine::Text> storeStatus;
        // Space between cards and between boxes.
        float spacing = 24.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("spacing", &Data::spacing));
        }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { Clear(); }

    void UpdateShopUI();
    void Clear();
    void OnStoreStatusChange(bool storeReady);

    const std::vector<engine::Ref<StoreItemView>>& Cards() const { return run_.list; }

private:
    void SetSchemaCategoryRefs();
    // The shown boxes one under the other from the top of their parent, in sibling order.
    void ArrangeBoxes();

    struct Run {
        MinigameCommons::ContainerHandle container{};
        Logic::StoreController* storeController{nullptr};
        std::vector<engine::Ref<StoreCategoryView>> catViews{};
        std::vector<engine::Ref<StoreItemView>> list{};
        bool storeFailed{false};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
