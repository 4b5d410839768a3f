#pragma once
// How a scene asks for a full-screen advert without knowing who serves it: the
// advertising service registers itself here while it lives.
#include "base/services.h"
#include "platform/ad_sdk.h"

namespace sprinkle {

class World;

class AdvertService {
public:
    virtual ~AdvertService() = default;
    virtual void ShowInterstitial() = 0;
    virtual void InitializeAds() = 0;
    virtual void showBanner() = 0;
    virtual void HideBanner() = 0;

    // The running game's live service, or none (advertising off, or not made
    // yet): then the request does nothing and the scene goes on.
    static AdvertService* current() { return Services::active().get<Live>().service; }
    static void setCurrent(AdvertService* service) { Services::active().get<Live>().service = service; }

private:
    struct Live {
        AdvertService* service = nullptr;
    };
};

// An SDK holds this World while its full-screen advertisement shows.
AdHost adHostFor(World& world);

}  // namespace sprinkle
