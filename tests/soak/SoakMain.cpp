// zr_edit_soak [STEPS] [SEED]: runs the edit soak; on a failure prints its seed and step
// and exits 1.
#include "soak/EditSoak.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

template <typename T> bool Parse(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace

int main(int argc, char** argv) {
    zr::soak::TSoakOptions o;
    o.steps = 100000;
    if (argc > 3 || (argc > 1 && !Parse(argv[1], o.steps)) || (argc > 2 && !Parse(argv[2], o.seed)) || o.steps < 1) {
        std::cerr << "usage: zr_edit_soak [STEPS] [SEED]\n";
        return 2;
    }
    // Shorter stretches find the step whose undo goes wrong.
    if (const char* stretch = std::getenv("ZR_SOAK_STRETCH")) Parse(stretch, o.stretch);
    // Smaller networks run more steps an hour.
    if (const char* links = std::getenv("ZR_SOAK_LINKS")) Parse(links, o.links);
    // Steps on one network before the next one is generated.
    if (const char* renew = std::getenv("ZR_SOAK_RENEW")) Parse(renew, o.renew);
    if (o.stretch < 1 || o.renew < 1 || o.links < 1) {
        std::cerr << "ZR_SOAK_STRETCH, ZR_SOAK_RENEW and ZR_SOAK_LINKS take a positive number\n";
        return 2;
    }
    std::cout << "edit soak: " << o.steps << " steps, seed " << o.seed << std::endl;
    const std::string failure = zr::soak::RunEditSoak(o, &std::cout);
    if (!failure.empty()) {
        std::cout << "FAILED: " << failure << std::endl;
        return 1;
    }
    std::cout << "passed" << std::endl;
    return 0;
}
