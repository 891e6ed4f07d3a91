/*
 * Creates one recording fake for each service, keeps a typed raw pointer to each, then moves
 * ownership into the Services object. The pointers are taken before the moves and stay valid after
 * take() hands the Services on, for as long as its new owner keeps it alive.
 */
#include "installedfakes.h"

InstalledFakes::InstalledFakes()
    : services(std::make_unique<Services>())
{
    auto a = std::make_unique<FakeAudioService>();
    auto s = std::make_unique<FakeSpeech>();
    auto m = std::make_unique<FakeMessageBox>();
    auto p = std::make_unique<FakePrintService>();
    auto y = std::make_unique<FakeSystemServices>();
    auto r = std::make_unique<FakeRandomSource>();
    auto f = std::make_unique<FakeFileLocations>();
    audio = a.get();
    speech = s.get();
    messageBox = m.get();
    printing = p.get();
    system = y.get();
    random = r.get();
    files = f.get();
    services->audio = std::move(a);
    services->speech = std::move(s);
    services->messageBox = std::move(m);
    services->printing = std::move(p);
    services->system = std::move(y);
    services->random = std::move(r);
    services->files = std::move(f);
}
