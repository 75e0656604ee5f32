#include "lobby/screens/StoreView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"
#include "frame/DependancyContainer.h"
#include "services/AudioConfig.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace Lobby::Screens {
namespace {

using Logic::StoreController;
namespace Model = Lobby::Model;

// Serves when no SpriteManager exists. The static object lives until the program ends, so the
// returned reference stays valid.
const ShopItemCategoryContainerSchema& DefaultSchema()
{
    static const ShopItemCategoryContainerSchema schema;
    return schema;
}

// The label's own outline, and its shadow that is not an outline.
void TintEffects(engine::Text* label, const engine::Color& outline, const engine::Color& shadow)
{
    engine::GameObject* go = label->GetGameObject();
    // An outline is itself a kind of shadow here, so one lookup yields both and the cast tells
    // them apart.
    for (engine::Shadow* effect : go->GetComponents<engine::Shadow>()) {
        if (dynamic_cast<engine::Outline*>(effect)) effect->SetEffectColor(outline);
        else effect->SetEffectColor(shadow);
    }
}

// The application's sprite manager: the singleton is only known once someone asked for it, and
// asking when there is none would make an empty one.
const SpriteManager* Sprites()
{
    if (SpriteManager::IsInstanceExist()) return SpriteManager::instance();
    return engine::Object::FindObjectOfType<SpriteManager>();
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A price of "en-US" as cents: white space and a sign on either side, the currency symbol,
// thousands separators and at most two decimals. The product of a quarter raise keeps four
// decimals, rounded half away from zero to the currency's two.
std::optional<std::int64_t> ParseCents(std::string_view text)
{
    // Digits are gathered as one whole number with the point left out: "$1,234.5" gives 12345 with
    // one decimal, and the padding at the end makes it 123450 cents.
    bool negative = false, digits = false, point = false;
    std::int64_t units = 0;
    int decimals = 0;
    for (char c : text) {
        // The cast is needed because isspace is undefined for negative char values, which bytes of
        // non-ASCII text can have.
        if (std::isspace(static_cast<unsigned char>(c)) || c == '$') continue;
        if (c == '-' || c == '+') {
            if (c == '-') negative = !negative;
            continue;
        }
        // Once the point has been seen, a comma or a second point falls through to the digit test
        // and rejects the whole text.
        if (c == ',' && !point) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Further decimals are accepted only as zeros and dropped, so "4.990" reads as 499 while
        // "4.995" is no price. Stepping the count back keeps it at 2 for the padding below.
        if (point && ++decimals > 2) {
            if (c != '0') return std::nullopt;
            --decimals;
            continue;
        }
        if (units > (std::numeric_limits<std::int64_t>::max() / 1000)) return std::nullopt;
        units = units * 10 + (c - '0');
        digits = true;
    }
    // Text with only a symbol, a sign or spaces is no price, as opposed to a price of zero.
    if (!digits) return std::nullopt;
    for (; decimals < 2; ++decimals) units *= 10;
    return negative ? -units : units;
}

std::string FormatCurrency(std::int64_t cents)
{
    const bool negative = cents < 0;
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-cents) : static_cast<std::uint64_t>(cents);
    std::string whole = std::to_string(magnitude / 100);
    // Goes from right to left so that an inserted comma does not shift the places still to come:
    // "1234567" becomes "1234,567" and then "1,234,567". Stopping above 0 prevents a leading
    // comma.
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), ",");
    const std::uint64_t fraction = magnitude % 100;
    std::string text = negative ? "-$" : "$";
    // The extra zero keeps two decimals, so 1205 cents read "$12.05" and not "$12.5".
    text += whole + "." + (fraction < 10 ? "0" : "") + std::to_string(fraction);
    return text;
}

} // namespace

std::optional<std::string> RaisedByAQuarter(std::string_view localizedPrice)
{
    const std::optional<std::int64_t> cents = ParseCents(localizedPrice);
    if (!cents) return std::nullopt;
    // cents * 1.25 exactly, in hundredths of a cent, then rounded half away from zero.
    const std::int64_t hundredths = *cents * 125;
    // "$4.99" is 499 cents, times 125 is 62375, plus 50 and divided by 100 is 624, so the result
    // is "$6.24". Integer division cuts toward zero, so a negative amount is turned positive first
    // and back afterwards to round the same way.
    const std::int64_t rounded = hundredths >= 0 ? (hundredths + 50) / 100 : -((-hundredths + 50) / 100);
    return FormatCurrency(rounded);
}

// ---- StoreItemIndividualDisplayView

void StoreItemIndividualDisplayView::Populate(int count, const ShopItemIconSchema* schema)
{
    run_.countRef = count;
    if (engine::Text* label = data.count.Get()) label->SetText(std::to_string(count));
    if (schema) SetIcon(*schema);
}

void StoreItemIndividualDisplayView::SetIcon(const ShopItemIconSchema& schema)
{
    if (engine::Image* icon = data.iconImage.Get(); icon && !schema.IconImages.empty())
        icon->SetSprite(GetSchemaSprite(schema.IconImages, schema.iconCountTiersForNextIconImage, run_.countRef).Get());
    if (engine::Text* label = data.count.Get()) {
        label->SetColor(schema.countTextColor);
        TintEffects(label, schema.outlineColor, schema.outlineColor);
    }
}

void StoreItemIndividualDisplayView::SetThemeSchema(const ShopItemCategoryContainerSchema& categorySchema)
{
    if (engine::Image* border = data.iconBorderSmallImage.Get())
        border->SetColor(CategoryColors::BGInMidtInterior(categorySchema));
}

engine::Ref<engine::Sprite> StoreItemIndividualDisplayView::GetSchemaSprite(
    const std::vector<engine::Ref<engine::Sprite>>& icons, const std::vector<int>& tierReqs, int count)
{
    if (icons.empty()) return {};
    // Runs from the last threshold down and takes the first one reached, so the thresholds must be
    // in ascending order for the highest to win. With pictures A, B, C and thresholds 5 and 20, a
    // count of 12 gives B, 20 gives C and 3 falls back to A. A threshold of 0 is skipped, as is
    // one without a picture of its own.
    for (std::size_t i = tierReqs.size(); i-- > 0;) {
        const int tier = tierReqs[i];
        if (tier != 0 && tier <= count && i + 1 < icons.size()) return icons[i + 1];
    }
    return icons[0];
}

// ---- StoreItemView

void StoreItemView::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.storeController = container ? container->GetService<StoreController>() : nullptr;
    run_.soundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
}

void StoreItemView::Dispose()
{
    if (engine::Button* buy = data.buy.Get()) buy->OnClick().RemoveAllListeners();
    run_.individualItemDisplays.clear();
}

void StoreItemView::Populate(const StoreController::Item& item, bool allowClick)
{
    run_.item = item;
    Populate(item.ShopItem);
    if (engine::Button* buy = data.buy.Get()) {
        buy->OnClick().RemoveAllListeners();
        buy->OnClick().AddListener(this, &StoreItemView::OnBuyClicked);
        buy->SetEnabled(allowClick);
    }
    if (engine::Text* price = data.price.Get()) price->SetText(item.LocalizedPrice);
    if (engine::Text* comment = data.comment.Get())
        comment->SetText(TextProvider::GetShopItemComment(item.ShopItem.Name.value_or("").View()));
    if (engine::Text* title = data.title.Get())
        title->SetText(TextProvider::GetShopItemName(item.ShopItem.Name.value_or("").View()));
    if (engine::Text* oldPrice = data.oldPrice.Get())
        if (std::optional<std::string> raised = RaisedByAQuarter(item.LocalizedPrice)) oldPrice->SetText(*raised);
}

void StoreItemView::Populate(const StoreController::ShopItem& shopItem)
{
    if (engine::Button* buy = data.buy.Get()) buy->SetEnabled(false);
    StoreItemIndividualDisplayView* prototype = data.individualItemDisplayTemplate.Get();
    if (!prototype) return;
    if (!shopItem.Rewards) {
        prototype->GetGameObject()->SetActive(false);
        return;
    }
    // The server may also send one reward object on its own, which reads as a list of one.
    const auto& tree = shopItem.Rewards->Tree();
    const Model::Generated::JsonTree rewards = tree.is_array() ? tree : Model::Generated::JsonTree::array({tree});
    const SpriteManager* sprites = Sprites();
    engine::Transform* parent = prototype->GetTransform()->Parent();
    for (const auto& reward : rewards) {
        if (!reward.is_object()) continue;
        for (const auto& [name, value] : reward.items()) {
            if (!value.is_number_integer()) continue;
            engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(), parent, false);
            auto* display = copy->GetComponent<StoreItemIndividualDisplayView>();
            run_.individualItemDisplays.push_back(display);
            display->Populate(value.get<int>(), sprites ? sprites->GetShopItemIconSchema(name) : nullptr);
        }
    }
    prototype->GetGameObject()->SetActive(false);
}

void StoreItemView::OnBuyClicked()
{
    if (!run_.item || !run_.storeController) return;
    run_.storeController->StartPurchase(*run_.item, "");
    if (run_.soundManager) run_.soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
}

// ---- StoreCategoryView

ShopItemCategoryContainerSchema StoreCategoryView::SetItemScheme(Catergory category)
{
    const SpriteManager* sprites = Sprites();
    if (!sprites) return DefaultSchema();
    switch (category) {
    case Catergory::Packs: return sprites->PackSchema();
    case Catergory::Tickets: return sprites->TicketsSchema();
    case Catergory::Spins: return sprites->SpinsSchema();
    case Catergory::Boosters: return sprites->BoosterSchema();
    }
    return DefaultSchema();
}

void StoreCategoryView::InitCategory()
{
    run_.categorySchema = SetItemScheme(data.category);
    if (engine::Transform* content = data.itemContentGroup.Get())
        run_.startingChildCountInContent = content->ChildCount();
    if (engine::Image* image = data.rootBGImage.Get()) image->SetColor(CategoryColors::CategoryBG(run_.categorySchema));
    if (engine::Image* image = data.stripBGImage.Get())
        image->SetColor(CategoryColors::CategoryBGBottomStripe(run_.categorySchema));
    if (engine::Image* image = data.verticalBGStripBGImage.Get())
        image->SetColor(CategoryColors::CategoryBGVerticalBGStripe(run_.categorySchema));
    engine::Text* title = data.title.Get();
    if (!title) return;
    title->SetColor(run_.categorySchema.categoryTitleColor);
    TintEffects(title, run_.categorySchema.categoryTitleOutlineColor, run_.categorySchema.categoryTitleShadowColor);
}

void StoreCategoryView::AddItemToCategory(StoreItemView* item)
{
    if (engine::Transform* content = data.itemContentGroup.Get()) item->GetTransform()->SetParent(content, false);
}

void StoreCategoryView::ArrangeItems(const std::vector<engine::RectTransform*>& cards, float spacing)
{
    auto* content = dynamic_cast<engine::RectTransform*>(data.itemContentGroup.Get());
    if (!content || cards.empty()) return;
    const glm::vec2 card = cards.front()->SizeDelta();
    const float width = content->SizeDelta().x;
    const int columns = std::max(1, static_cast<int>((width + spacing) / (card.x + spacing)));
    const int rows = (static_cast<int>(cards.size()) + columns - 1) / columns;
    // The box grows with its rows; its title and header keep their place above them.
    auto* box = dynamic_cast<engine::RectTransform*>(GetTransform());
    const float header = box ? box->SizeDelta().y - content->SizeDelta().y : 0.f;
    const float height = static_cast<float>(rows) * card.y + static_cast<float>(rows - 1) * spacing;
    content->SetSizeDelta({width, height});
    if (box) {
        box->SetSizeDelta({box->SizeDelta().x, header + height});
        content->SetAnchoredPosition({0.f, -header / 2.f});
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int inRow = std::min(columns, static_cast<int>(cards.size()) - row * columns);
        const int column = static_cast<int>(i) % columns;
        const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2.f) * (card.x + spacing);
        const float y = height / 2.f - card.y / 2.f - static_cast<float>(row) * (card.y + spacing);
        cards[i]->SetAnchoredPosition({x, y});
    }
}

void StoreCategoryView::ToggleContainerVisibility()
{
    engine::Transform* content = data.itemContentGroup.Get();
    GetGameObject()->SetActive(content && content->ChildCount() > run_.startingChildCountInContent);
}

// ---- StoreView

void StoreView::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.storeController = container ? container->GetService<StoreController>() : nullptr;
    SetSchemaCategoryRefs();
    if (!run_.storeController || !lifetime) {
        OnStoreStatusChange(false);
        return;
    }
    engine::Ref<StoreView> self(this);
    run_.storeController->StoreReady()
        .Subscribe([self](bool ready) {
            if (StoreView* view = self.Get()) view->OnStoreStatusChange(ready);
        })
        .AddTo(*lifetime);
    run_.storeController->GetIapManager()
        .StoreFailed()
        .Subscribe([self](const std::optional<engine::platform::InitializationFailureReason>& failure) {
            StoreView* view = self.Get();
            if (!view) return;
            view->run_.storeFailed = failure.has_value();
            view->OnStoreStatusChange(view->run_.storeController->StoreReady().Value());
        })
        .AddTo(*lifetime);
    auto rebuild = [self](const auto&) {
        if (StoreView* view = self.Get()) view->UpdateShopUI();
    };
    const auto& items = run_.storeController->Items();
    items.ObserveAdd().Subscribe(rebuild).AddTo(*lifetime);
    items.ObserveRemove().Subscribe(rebuild).AddTo(*lifetime);
    items.ObserveReplace().Subscribe(rebuild).AddTo(*lifetime);
    items.ObserveMove().Subscribe(rebuild).AddTo(*lifetime);
    items.ObserveReset().Subscribe(rebuild).AddTo(*lifetime);
    UpdateShopUI();
}

void StoreView::SetSchemaCategoryRefs()
{
    if (!run_.catViews.empty()) return;
    run_.catViews = {data.boosterCat, data.spinsCat, data.ticketsCat, data.packCat};
    for (const auto& category : run_.catViews)
        if (StoreCategoryView* view = category.Get()) view->InitCategory();
}

void StoreView::OnStoreStatusChange(bool storeReady)
{
    engine::Text* status = data.storeStatus.Get();
    if (!status) return;
    status->GetGameObject()->SetActive(!storeReady);
    if (!storeReady)
        status->SetText(run_.storeFailed ? TextProvider::Translate(UnavailableTerm) : std::string(LoadingText));
}

void StoreView::Clear()
{
    for (const auto& card : run_.list)
        if (StoreItemView* view = card.Get()) {
            if (run_.container)
                run_.container->Destroy(view->GetGameObject());
            else engine::Object::Destroy(view->GetGameObject());
        }
    run_.list.clear();
}

void StoreView::ArrangeBoxes()
{
    StoreCategoryView* any = data.ticketsCat.Get();
    auto* parent = any ? dynamic_cast<engine::RectTransform*>(any->GetTransform()->Parent()) : nullptr;
    if (!parent) return;
    float top = parent->SizeDelta().y / 2.f;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        auto* box = child->GetGameObject()->GetComponent<StoreCategoryView>();
        auto* rect = dynamic_cast<engine::RectTransform*>(child);
        if (!box || !rect || !child->GetGameObject()->ActiveSelf()) continue;
        const float height = rect->SizeDelta().y;
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, top - height / 2.f});
        top -= height + data.spacing;
    }
}

void StoreView::UpdateShopUI()
{
    Clear();
    if (!run_.storeController) return;
    for (const StoreController::Item& item : run_.storeController->Items()) {
        const StoreController::ShopItem& shopItem = item.ShopItem;
        if (shopItem.Type.value_or("") == StoreNames::SHOP_ADS_FIELD_NAME) continue;
        if (shopItem.Name.value_or("") == StoreNames::SHOP_CONTINUE_TICKET) continue;
        if (!shopItem.Rewards || shopItem.Rewards->is_null()) continue;
        const auto& rewards = shopItem.Rewards->Tree();
        const std::string first = rewards.is_array() && !rewards.empty() ? rewards[0].dump() : rewards.dump();

        if (StoreItemView* generic = data.genericShopItemViewTemplate.Get())
            generic->GetGameObject()->SetName(shopItem.Category.value_or(""));
        StoreItemView* prototype = nullptr;
        StoreCategoryView* box = nullptr;
        if (Contains(first, ",") && data.packShopItemViewTemplate) {
            prototype = data.packShopItemViewTemplate.Get();
            box = data.packCat.Get();
        } else if (Contains(first, StoreNames::SHOP_TICKET_FIELD_NAME) &&
                   !Contains(first, StoreNames::SHOP_TRAINING_TICKET_FIELD_NAME)) {
            prototype = data.ticketShopItemViewTemplate.Get();
            box = data.ticketsCat.Get();
        } else if (Contains(first, StoreNames::SHOP_SPIN_FIELD_NAME) && data.spinShopItemViewTemplate) {
            prototype = data.spinShopItemViewTemplate.Get();
            box = data.spinsCat.Get();
        } else if (Contains(first, StoreNames::NEW_SHOP_BOOSTER_IDENTIFIER_FIELD_NAME) &&
                   data.boosterShopItemViewTemplate) {
            prototype = data.boosterShopItemViewTemplate.Get();
            box = data.boosterCat.Get();
        } else if (data.genericShopItemViewTemplate) {
            prototype = data.genericShopItemViewTemplate.Get();
        }
        if (!prototype) continue;
        // Made inside its box with the template's own layout: a copy made at the root keeps the
        // template's world position, which a move into the box would then read as local.
        engine::Transform* content = box ? box->data.itemContentGroup.Get() : nullptr;
        engine::GameObject* copy = !run_.container ? nullptr
                                   : content ? run_.container->Instantiate(prototype->GetGameObject(), content, false)
                                             : run_.container->Instantiate(prototype->GetGameObject());
        StoreItemView* card = copy ? copy->GetComponent<StoreItemView>() : nullptr;
        if (!card) continue;
        card->GetGameObject()->SetActive(true);
        if (box) box->AddItemToCategory(card);
        card->Populate(item, true);
        run_.list.push_back(card);
    }

    for (const auto& category : run_.catViews)
        if (StoreCategoryView* view = category.Get()) view->ToggleContainerVisibility();
    if (engine::Image* border = data.storeBottomCornersBGBorderImage.Get()) {
        const ShopItemCategoryContainerSchema* schema = nullptr;
        for (StoreCategoryView* view : {data.boosterCat.Get(), data.spinsCat.Get(), data.ticketsCat.Get()})
            if (view && view->GetGameObject()->ActiveInHierarchy()) {
                schema = &view->CategorySchema();
                break;
            }
        const ShopItemCategoryContainerSchema packs = StoreCategoryView::SetItemScheme(StoreCategoryView::Catergory::Packs);
        border->SetColor(CategoryColors::CategoryBG(schema ? *schema : packs));
    }

    std::stable_sort(run_.list.begin(), run_.list.end(),
                     [](const engine::Ref<StoreItemView>& a, const engine::Ref<StoreItemView>& b) {
                         return a->Item()->ShopItem.Sorting > b->Item()->ShopItem.Sorting;
                     });
    for (std::size_t k = 0; k < run_.list.size(); ++k) {
        engine::Transform* transform = run_.list[k]->GetTransform();
        engine::Transform* parent = transform->Parent();
        const int position = static_cast<int>(k) + 1;
        if (!parent) continue;
        if (position >= parent->ChildCount()) transform->SetAsLastSibling();
        else transform->SetSiblingIndex(position);
    }
    for (const auto& category : run_.catViews) {
        StoreCategoryView* view = category.Get();
        if (!view || !view->GetGameObject()->ActiveSelf()) continue;
        std::vector<engine::RectTransform*> cards;
        for (const auto& card : run_.list)
            if (card && card->GetTransform()->Parent() == view->data.itemContentGroup.Get())
                if (auto* rect = dynamic_cast<engine::RectTransform*>(card->GetTransform())) cards.push_back(rect);
        std::sort(cards.begin(), cards.end(), [](engine::RectTransform* a, engine::RectTransform* b) {
            return a->GetSiblingIndex() < b->GetSiblingIndex();
        });
        view->ArrangeItems(cards, data.spacing);
    }
    ArrangeBoxes();
}

} // namespace Lobby::Screens
