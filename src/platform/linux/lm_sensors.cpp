/*
 * Loads libsensors at run time with dlopen and resolves five of its functions into a static Api,
 * which the single LmSensors instance refers to for the rest of the process. One mutex guards both
 * loading and every later read, because the library's state is global. A temperature read walks
 * every detected chip and its temperature features, then asks for the input, max and critical
 * subfeatures of each.
 */
#include "platform/linux/lm_sensors.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include <dlfcn.h>

namespace tarvolo {

namespace {

// The library's own types, as its version 5 interface lays them out.
struct BusId {
    short type;
    short nr;
};
struct ChipName {
    char* prefix;
    BusId bus;
    int addr;
    char* path;
};
struct Feature {
    char* name;
    int number;
    int type;
    int firstSubfeature;
    int padding1;
};
struct Subfeature {
    char* name;
    int number;
    int type;
    int mapping;
    unsigned flags;
};

// Subfeature types are the feature type shifted left by 8, plus an index: 0x02 << 8 = 0x200 for
// the input, 0x201 for max and 0x204 for critical.
constexpr int featureTemp = 0x02;
constexpr int tempInput = featureTemp << 8;
constexpr int tempMax = tempInput + 1;
constexpr int tempCrit = tempInput + 4;
constexpr unsigned modeReadable = 1;

std::mutex mu; // the library is not made for calls from several threads at once

} // namespace

struct LmSensors::Api {
    int (*init)(std::FILE*) = nullptr;
    const ChipName* (*detectedChips)(const ChipName*, int*) = nullptr;
    const Feature* (*features)(const ChipName*, int*) = nullptr;
    const Subfeature* (*subfeature)(const ChipName*, const Feature*, int) = nullptr;
    int (*value)(const ChipName*, int, double*) = nullptr;
};

LmSensors::LmSensors(const Api& api) : api_(api) {}

LmSensors* LmSensors::open(const char* file)
{
    static Api api;
    // Once set, every later open returns null, so only one instance ever exists.
    static LmSensors* loaded = nullptr;
    std::lock_guard lock(mu);
    if (loaded)
        return nullptr;
    void* lib = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return nullptr;
    auto sym = [lib](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
        return fn != nullptr;
    };
    Api a;
    if (!sym(a.init, "sensors_init") || !sym(a.detectedChips, "sensors_get_detected_chips") ||
        !sym(a.features, "sensors_get_features") || !sym(a.subfeature, "sensors_get_subfeature") ||
        !sym(a.value, "sensors_get_value") || a.init(nullptr) != 0) {
        // A configuration the library rejects: the sysfs reader takes over, as without it.
        ::dlclose(lib);
        return nullptr;
    }
    // Copied into the static because the instance keeps a reference and not a copy.
    api = a;
    loaded = new LmSensors(api); // lives as long as the process, like the library's own state
    return loaded;
}

LmSensors* LmSensors::shared()
{
    // Opened on the first call only; later calls return the same pointer, including null.
    static LmSensors* lib = open("libsensors.so.5");
    return lib;
}

std::vector<ChipTemperature> LmSensors::temperatures()
{
    std::lock_guard lock(mu);
    std::vector<ChipTemperature> out;
    // A limit is empty when its subfeature is absent, not readable, fails to read or gives a value
    // that is not finite.
    auto read = [&](const ChipName* chip, const Feature* f, int type) -> std::optional<double> {
        const Subfeature* s = api_.subfeature(chip, f, type);
        double v = 0;
        if (!s || !(s->flags & modeReadable) || api_.value(chip, s->number, &v) < 0 || !std::isfinite(v))
            return std::nullopt;
        return v;
    };
    int c = 0;
    // c and f are cursors that the library advances on each call; a null result ends the walk.
    while (const ChipName* chip = api_.detectedChips(nullptr, &c)) {
        int f = 0;
        while (const Feature* feature = api_.features(chip, &f)) {
            if (feature->type != featureTemp)
                continue;
            out.push_back({chip->prefix ? chip->prefix : "", read(chip, feature, tempInput),
                           read(chip, feature, tempMax), read(chip, feature, tempCrit)});
        }
    }
    return out;
}

} // namespace tarvolo
