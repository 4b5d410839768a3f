#pragma once
// Game state shared between scenes and, within a scene, between its script and
// its drag and trigger components. One per run of the game, made on first use
// and kept while the run lasts; never saved.
#include "base/services.h"

namespace sprinkle {

class GameManager {
public:
    // The running game's state.
    static GameManager& Instance();
    // Puts the running game's state back to its first values (the same object).
    static void resetForTests();

    int Selectionnumber = 0;
    int SugarCount = 0, FloorCount = 0, PowderCount = 0, ColourCount = 0, EggCount = 0, MilkCount = 0;
    int SortCount = 12;
    int Counter = 0;
    int Counter1 = 0;
    int NumberNum = 0;
    int DragNum = 0;
    int LeftCount = 0;

    // A level opened during this process and not yet celebrated on the level
    // selection (0: none); a level the game could not go on with (0: none).
    int JustUnlocked = 0;
    int BrokenLevel = 0;

    // True until the main menu has initialised advertising in this run.
    bool adsNotInitialised = true;
    static const RunField<GameManager, &GameManager::adsNotInitialised> Ads_Intialize;
};
inline const RunField<GameManager, &GameManager::adsNotInitialised> GameManager::Ads_Intialize{};

struct AppConstants {
    static constexpr const char* Level2Lock = "Level2Lock";
    static constexpr const char* Level3Lock = "Level3Lock";
    static constexpr const char* Level4Lock = "Level4Lock";
    static constexpr const char* PRIVACY = "PRIVACY";
    static constexpr const char* ConsentSet = "ConsentSet";
    static constexpr const char* StoreIdentifier = "org.sprinklelane.game";
};

}  // namespace sprinkle
