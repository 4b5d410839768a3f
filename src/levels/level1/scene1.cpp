/*
 * Runs the shopping scene from one table of ingredient kinds. start() resets the flags and counts,
 * then a timed pan to the first shelf makes its items draggable. CartCollider takes in an item
 * that enters the cart's trigger and raises its kind's count in GameManager; tick() compares that
 * count with the needed number, marks the list and stops the leftovers being dragged. Once the
 * three kinds of a shelf are closed, tick() schedules the next stage: the second shelf, then the
 * ending.
 */
#include "levels/level1/scene1.h"

#include <iterator>
#include <string_view>

#include "core/effects.h"
#include "core/game_manager.h"
#include "data/log.h"

namespace sprinkle {

namespace {

// One row per kind on the shopping list, in list order.
struct Kind {
    const char* prefix;  // item names are the prefix and 1..items; also the items' tag
    int items;
    int needed;
    const char* tick;
    bool scene1::*open;
    int GameManager::*count;
    const char* message;
    float a;             // where the item lands first, right of the trigger, before hopping in
    bool slotFromCart;   // slot relative to the trigger's local position, or a fixed spot
    Vec2 slot;
    const char* sound;
    const char* burst;
};

// Rows 0 to 2 become draggable after the first pan and rows 3 to 5 after the second, so
// kSecondShelf must follow any change in row order.
const Kind kKinds[] = {
    {"sugar", 5, 2, "tick1", &scene1::sugar, &GameManager::SugarCount, " Cart And Sugar  Collision ", 1.5f, true, {-0.45f, 0.65f}, "supersound", "Hit1"},
    {"floor", 5, 2, "tick2", &scene1::floor, &GameManager::FloorCount, " Cart And Floor  Collision ", 1.25f, false, {0.13f, 0.25f}, "awesomesound", "Hit2"},
    {"powder", 5, 1, "tick3", &scene1::powder, &GameManager::PowderCount, " Cart And powder  Collision ", 1.25f, true, {0, 0.7f}, "bestsound", "Hit3"},
    {"colour", 8, 4, "tick4", &scene1::colour, &GameManager::ColourCount, " Cart And colour  Collision ", 1.25f, true, {0.12f, 0.75f}, "coolsound", "Hit4"},
    {"egg", 6, 2, "tick5", &scene1::egg, &GameManager::EggCount, " Cart And Egg  Collision ", 1.25f, true, {0.4f, 0.7f}, "tasksound", "Hit5"},
    {"milk", 8, 3, "tick6", &scene1::milk, &GameManager::MilkCount, " Cart And Milk  Collision ", 1.25f, true, {0.65f, 0.7f}, "goodworksound", "Hit1"},
};
constexpr int kFirstShelf = 0, kSecondShelf = 3;

const Kind* kindByTag(std::string_view tag) {
    for (auto& k : kKinds)
        if (tag == k.prefix) return &k;
    return nullptr;
}

std::string itemName(const Kind& k, int n) { return k.prefix + std::to_string(n); }

}  // namespace

// ---------------------------------------------------------------- scene script

void scene1::start() {
    booleanTue();
    invoke(&scene1::CameraMove1, 0.5f);
}

// The counts live in GameManager, not in this object, so they are zeroed along with the flags. A
// leftover SugarCount of 2 would match the needed 2 and close sugar before anything was dragged.
void scene1::booleanTue() {
    sugar = floor = powder = colour = egg = milk = true;
    Next1 = Next2 = true;
    GameManager& gm = GameManager::Instance();
    for (auto& k : kKinds) gm.*k.count = 0;
}

void scene1::makeDraggable(int firstKind, int lastKind) {
    for (int i = firstKind; i <= lastKind; ++i)
        for (int n = 1; n <= kKinds[i].items; ++n) {
            Object& item = find(itemName(kKinds[i], n));
            // A missed name returns the World's shared null object, which must not collect drag
            // components.
            if (item.isNull()) continue;
            item.add<s1_Drag1>();
            item.add<ScaleBtnEffect>();
        }
}

void scene1::CameraMove1() {
    find("whoosh").sound().play();
    tweens().moveTo(find("stageCamera"), {2.1f, 0, -10}, 0.5f).ease(ease::linear).onComplete([this] {
        makeDraggable(kFirstShelf, kSecondShelf - 1);
        // The list bounces once so the child notices what to buy.
        Object& list = find("List");
        // Saved before the bounce, so the second tween ends on the starting scale, not the
        // enlarged one.
        Vec3 s = list.localScale;
        find("pop").sound().play();
        tweens().scaleTo(list, s * 1.18f, 0.18f).ease(ease::outQuad).onComplete([this, s] {
            tweens().scaleTo(find("List"), s, 0.45f).ease(ease::outBounce);
        });
    });
}

void scene1::CameraMove2() {
    logLine(" Sugar DONE ");
    find("whoosh").sound().play();
    tweens().moveTo(find("stageCamera"), {11.2f, 0, -10}, 0.5f).ease(ease::linear).onComplete([this] {
        makeDraggable(kSecondShelf, int(std::size(kKinds)) - 1);
    });
}

void scene1::tick() {
    GameManager& gm = GameManager::Instance();
    for (auto& k : kKinds) {
        if (!(this->*k.open) || gm.*k.count != k.needed) continue;
        // Cleared at once, because the count still matches in later frames and the tick mark would
        // pop in again.
        this->*k.open = false;
        Object& tick = find(k.tick);
        tick.sprite().show();
        Vec3 full = tick.localScale;
        tick.localScale = full * 0.2f;
        tweens().scaleTo(tick, full, 0.35f).ease(ease::outBack);
        for (int n = 1; n <= k.items; ++n) {
            Object& item = find(itemName(k, n));
            auto* drag = item.get<s1_Drag1>();
            // Items in the cart already lost their drag in onTriggerEnter; with two eggs bought,
            // the other four are frozen here.
            if (!drag) continue;
            // An item picked up in the very frame its kind filled goes back to its place.
            if (world().pressedObject() == &item) {
                // The draw order and the place to return to are held by the drag, so they are read
                // before it is removed below.
                if (auto* s = item.get<Sprite>()) s->order = drag->sortOrder;
                if (drag->started()) item.setPosition(drag->pos);
                find("Arrow").sprite().hide();
            }
            item.removeComponent(*drag);
            ScaleBtnEffect::removeFrom(item, false);
            item.collider().enabled = false;
        }
    }
    // The three flags stay false from here on; without Next1 every later frame would schedule
    // another pan.
    if (!sugar && !floor && !powder && Next1) {
        Next1 = false;
        invoke(&scene1::CameraMove2, 1.5f);
    }
    if (!colour && !egg && !milk && Next2) {
        Next2 = false;
        invoke(&scene1::Step20, 1.5f);
    }
}

void scene1::Step20() {
    logLine(" List Close ");
    tweens().scaleTo(find("List"), {0, 0, 0}, 0.35f).ease(ease::inElastic).onComplete([this] {
        find("whoosh").sound().play();
        tweens().moveTo(find("cart"), kCartLeaves, 1).ease(ease::linear).onComplete([this] {
            tweens().jumpTo(find("next"), kNextLands, 4, 2, 1).ease(ease::inOutSine).onComplete([this] {
                find("bestsound").sound().play();
                find("Hit3").particles().play();
                invoke(&scene1::next1, 1);
            });
        });
    });
}

// ---------------------------------------------------------------- drag

bool s1_Drag1::draggable(const std::string& name) const {
    // Only exact names built from the table pass: sugar5 does, sugar6 does not, since sugar has 5
    // items.
    for (auto& k : kKinds)
        for (int n = 1; n <= k.items; ++n)
            if (name == itemName(k, n)) return true;
    return false;
}

Vec2 s1_Drag1::arrowTarget() {
    Vec3 c = find("cart").position();
    return {c.x, c.y + 0.5f};
}

// ---------------------------------------------------------------- cart trigger

void CartCollider::onTriggerEnter(Object& item) {
    if (object().name != "CartCollider") return;
    const Kind* k = kindByTag(item.tag);
    if (!k) return;
    logLine(k->message);
    // The new tag matches no kind, so entering the trigger again cannot count the item twice.
    item.tag = "Untagged";
    if (auto* c = item.get<BoxCollider>()) c->enabled = false;
    GameManager& gm = GameManager::Instance();
    gm.SortCount += 1;
    if (auto* s = item.get<Sprite>()) s->order = gm.SortCount;
    Object& cart = find("cart");
    // Parented first, because the positions below are local to the cart; the item then also rides
    // along when Step20 moves the cart.
    item.setParent(&cart);
    item.remove<s1_Drag1>();
    Vec3 c = object().localPosition;
    item.localPosition = {c.x + k->a, 0.25f, 0};
    // With the trigger at x = c.x, sugar starts at c.x + 1.5 and hops to c.x - 0.45, while floor
    // always ends at the fixed 0.13, 0.25.
    Vec3 slot = k->slotFromCart ? Vec3{c.x + k->slot.x, c.y + k->slot.y, 0} : Vec3{k->slot.x, k->slot.y, 0};
    world().tweens().localJumpTo(item, slot, 2, 1, 1.2f).ease(ease::linear).delay(0.2f);
    find("Arrow").sprite().hide();
    // Counted on entry, not when the hop ends, so tick() can close the kind while the item is
    // still in the air.
    gm.*k->count += 1;
    find(k->sound).sound().play();
    find(k->burst).particles().play();
}

SPRINKLE_REGISTER(scene1, s1_Drag1, CartCollider);

}  // namespace sprinkle
