#pragma once
// How a scene asks for a full-screen advert without knowing who serves it: the
// advertising service registers itself here while it lives.
namespace sprinkle {

class AdvertService {
public:
    virtual ~AdvertService() = default;
    virtual void ShowInterstitial() = 0;

    // The live service, or none (advertising off, or not made yet): then the
    // request does nothing and the scene goes on.
    static AdvertService* current;
};

}  // namespace sprinkle
