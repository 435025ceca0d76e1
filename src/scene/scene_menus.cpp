// The menu table: the same items in the same order for both languages, each
// bound to one setting of the Scene. Switching the language copies hot keys
// and slider positions item by item, so the two menus must never differ in
// their items.
#include "scene/scene.h"

#include "gl/extensions.h"
#include "menu/menu.h"
#include "scene/anisotropy_choices.h"

namespace {

constexpr int kNone = -1;  // no hot key

// Condition a row sets on the driver. buildMenu checks it against ext::hasMultitexture and
// ext::hasAnisotropic, so those flags must hold their final values before a menu is built.
enum class Only { Always, WithMultitexture, WithAnisotropy };

// One item in both languages. The setting is a pointer to member, so the table can be constant and
// is tied to a particular Scene only in buildMenu. Slider rows fill floatSetting, the title row
// fills neither pointer, and the other rows fill intSetting.
struct MenuRow {
    ItemKind kind;
    const char* english;
    const char* slovak;
    int hotKey;
    int Scene::*intSetting;
    float Scene::*floatSetting;
    float first, second, third;  // Toggle: initial value; Slider: minimum, maximum, initial
    Only only;
};

// Title, choice and trigger have one row each and spell out their kind.
constexpr ItemKind T = ItemKind::Toggle;
constexpr ItemKind H = ItemKind::Hold;
constexpr ItemKind S = ItemKind::Slider;

// Row order is the order in which items are added to the menu. A new setting needs one row here
// with both texts; buildMenu takes care of the rest unless the item needs a new kind or a new
// driver condition.
const MenuRow kMenu[] = {
    {ItemKind::Title, "Show/hide menu - key F1           ", "Zobrazenie/skrytie menu klavesa F1", kNone, nullptr,
     nullptr, 0, 0, 0, Only::Always},
    {H, "Help", "Help", 'H', &Scene::showHelp, nullptr, 0, 0, 0, Only::Always},
    {S, "Motion blur", "Motion blur", 'B', nullptr, &Scene::motionBlur, 0.0f, 1.0f, 0.18f, Only::Always},
    {T, "Base texture", "Zakladna textura", 'I', &Scene::baseTexture, nullptr, 1, 0, 0, Only::Always},
    {T, "Lightmap", "Lightmap -a", 'O', &Scene::lightmap, nullptr, 1, 0, 0, Only::Always},
    {T, "Collision", "Kolizia", 'K', &Scene::collision, nullptr, 1, 0, 0, Only::Always},
    {T, "Use simple collision", "Pouzit jednoduchu koliziu", kNone, &Scene::useSimpleCollision, nullptr, 0, 0, 0,
     Only::Always},
    {S, "Radius of collision sphere", "Polomer kolidujucej gule", kNone, nullptr, &Scene::sphereRadius, 0.2f, 1.0f,
     0.5f, Only::Always},
    {T, "Gravitation", "Gravitacia", 'G', &Scene::gravitation, nullptr, 1, 0, 0, Only::Always},
    {S, "Gravitation in m/s2", "Gravitacia v m/s2", kNone, nullptr, &Scene::gravity, 0.0f, 100.0f, 9.81f, Only::Always},
    {S, "Height of jump in m", "Vyska skoku v m", kNone, nullptr, &Scene::jumpHeight, 0.0f, 8.0f, 1.5f, Only::Always},
    {T, "Jump during flying", "Skok pocas letu", kNone, &Scene::jumpWhileFlying, nullptr, 0, 0, 0, Only::Always},
    {T, "Moving during flying", "Pohyb pocas letu", kNone, &Scene::moveWhileFlying, nullptr, 0, 0, 0, Only::Always},
    {T, "Multitexturing", "Multitexturing", kNone, &Scene::multitexturing, nullptr, 1, 0, 0, Only::WithMultitexture},
    {T, "Cull face", "Cull face", 'C', &Scene::cullFace, nullptr, 1, 0, 0, Only::Always},
    {T, "Wire frame", "Ciarovy rezim", 'P', &Scene::wireFrame, nullptr, 0, 0, 0, Only::Always},
    {T, "Texturing", "Texturing", 'T', &Scene::texturing, nullptr, 1, 0, 0, Only::Always},
    {T, "Material", "Material", 'M', &Scene::useMaterial, nullptr, 0, 0, 0, Only::Always},
    {T, "Lighting", "Osvetlenie", 'L', &Scene::lighting, nullptr, 0, 0, 0, Only::Always},
    {H, "Set light position", "Nastavenie polohy svetla", 'U', &Scene::setLightPosition, nullptr, 0, 0, 0,
     Only::Always},
    {T, "Normal per surface", "Normaly po plochach", 'F', &Scene::normalPerSurface, nullptr, 0, 0, 0, Only::Always},
    {T, "Drawing normal vectors", "Vykreslovanie normalovych vektorov", 'N', &Scene::drawNormalVectors, nullptr, 0, 0,
     0, Only::Always},
    {ItemKind::Choice, "anisotropic_filter", "anisotropic_filter", kNone, &Scene::anisotropy, nullptr, 0, 0, 0,
     Only::WithAnisotropy},
    {T, "Print variables", "Vypisovanie premennych", kNone, &Scene::printVariables, nullptr, 0, 0, 0, Only::Always},
    // Each menu offers the other language.
    {ItemKind::Trigger, "Slovensky jazyk", "English language", kNone, &Scene::switchLanguage, nullptr, 0, 0, 0,
     Only::Always},
};

}  // namespace

// Walks the table once and adds the rows the driver supports, passing the menu addresses of this
// Scene's own fields. Which rows are skipped does not depend on the language, so both menus get
// the same items. Only the English pass assigns anisotropy, appliedAnisotropy and switchLanguage
// directly, so building just the Slovak menu would not set them here.
void Scene::buildMenu(Menu& menu, bool english) {
    for (const MenuRow& row : kMenu) {
        const char* text = english ? row.english : row.slovak;
        // A null member pointer must not be applied to an object, so rows without a setting of
        // that type get a plain null address.
        int* intTarget = row.intSetting ? &(this->*row.intSetting) : nullptr;
        float* floatTarget = row.floatSetting ? &(this->*row.floatSetting) : nullptr;

        if (row.kind == ItemKind::Choice && english) {
            // Set whether or not the driver lets the item be built.
            anisotropy = 1;
            // Both fields start at the same level, so neither differs from the other before a
            // choice is made.
            appliedAnisotropy = 1;
        }
        // Trigger rows carry no initial value in the table and addTrigger is given none, so the
        // flag is cleared here, before the item is added.
        if (row.kind == ItemKind::Trigger && english) switchLanguage = 0;

        // Without the extension the toggle is never added, so its initial value of 1 is not passed
        // on. The setting is forced to 0 instead, since the user would have no item to turn it off
        // with.
        if (row.only == Only::WithMultitexture && !ext::hasMultitexture) {
            multitexturing = 0;
            continue;
        }
        if (row.only == Only::WithAnisotropy && !ext::hasAnisotropic) continue;

        switch (row.kind) {
            case ItemKind::Title: menu.addTitle(text); break;
            case ItemKind::Hold: menu.addHold(text, row.hotKey, intTarget); break;
            // The initial value shares its float field with the slider limits; the toggles use
            // just 0 and 1, which convert to int exactly.
            case ItemKind::Toggle: menu.addToggle(text, row.hotKey, intTarget, static_cast<int>(row.first)); break;
            case ItemKind::Slider:
                // Passed as minimum, maximum and initial value: the gravity row gives 0, 100 and
                // 9.81.
                menu.addSliderValue(text, row.hotKey, floatTarget, row.first, row.second, row.third);
                break;
            case ItemKind::Trigger: menu.addTrigger(text, row.hotKey, intTarget); break;
            case ItemKind::Choice: {
                menu.addChoiceList(text, row.hotKey, intTarget);
                AnisotropyChoice choices[kMaxAnisotropyChoices];
                // The number of levels offered follows from the driver's maximum, and only the
                // first n entries of the array are used.
                const int n = anisotropyChoices(ext::maxAnisotropy, choices);
                for (int i = 0; i < n; ++i)
                    menu.addChoice(english ? choices[i].english : choices[i].slovak, &choices[i].level);
                // Comes after the loop, so that index 0 can refer to a choice already added.
                menu.selectChoice(0);
                break;
            }
        }
    }
}
