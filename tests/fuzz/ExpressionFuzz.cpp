// Expressions as users type them: any bytes, in a node, link or no context, against
// a schema with aliases and values of every kind (including slots that are not
// numbers). The evaluator must return a finite value and an error position inside
// the text, give the same answer through the alias cache, and never crash.
#include "../core/calc/FakeExpressionEnvironment.h"
#include "calc/Aliases.h"
#include "calc/Expression.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

struct World {
    zr::FakeEnvironment env;
    zr::ExpressionValues values, other;
    zr::ExpressionStrings strings;
    zr::AliasCache cache;

    World() {
        using zr::TValueCell;
        env.AddAttribute(env.node, 1, 1, "Speed", "speed");
        env.AddAttribute(env.node, 1, 2, "X", "x");
        env.AddAttribute(env.node, 1, 40, "Name", "nm", 'S');
        env.AddAttribute(env.link, 1, 1, "Lanes", "lanes");
        env.AddAttribute(env.link, 1, 3, "Class", "cls", 'C', 3);
        env.AddAttribute(env.link, 1, 4, "Opened", "opened", 'D');
        env.AddAttribute(env.system, 1, 1, "Fare", "fare");
        env.AddAttribute(env.system, 1, 2, "City", "city", 'S');
        env.AddAttribute(env.system, 1, 3, "Start", "start", 'X');
        env.AddAttribute(env.system, 1, 4, "Zone", "zone", 'C', 2);
        env.systemValues[1] = TValueCell::FromReal(2.5);
        env.systemTexts[2] = "Metro";
        env.systemValues[4] = TValueCell{{'A', 'B', 0, 0xFF, 0, 0, 0, 0}};
        env.layers = {0, 1, 13, 18, 0, 5, 0, 0, 0, 0, 1};
        env.numbers = {{'X', 100}, {'Y', -5e300},  {'E', 1},    {'L', 1e308}, {'@', 0.5}, {'M', 0},
                       {'F', 12},  {'-', -1e-300}, {'^', 3e10}, {'[', 4},     {'S', 7}};
        env.texts = {{'B', "Depot ?"}, {'(', "note"}, {')', std::string(255, 'x')}};
        for (int i = 0; i < zr::kExpressionSlots; ++i) {
            values.params[static_cast<std::size_t>(i)] = i * 1.5 - 20;
            values.variables[static_cast<std::size_t>(i)] = i % 7 == 0 ? 1e308 : -i;
            values.SetReal(i, i % 5 == 0 ? 0 : 1e150 / (i + 1));
        }
        values.SetReal(7, std::numeric_limits<double>::quiet_NaN());
        values.SetReal(8, std::numeric_limits<double>::infinity());
        values.attribs[3] = TValueCell{{'Q', '?', 'Z', 1, 2, 3, 4, 5}};
        values.kinds[3] = 3;
        values.attribs[4] = zr::MyDateTime{}.Pack(); // all parts unset: a NaN as a real
        values.kinds[4] = zr::kindDateTime;
        values.kinds[40] = zr::kindString;
        values.kinds[41] = 15; // a category code longer than a cell
        values.kinds[42] = -1;
        strings[40] = "Main Street";

        other = values;
        other.SetReal(3, 2);
        other.SetReal(7, 0);
        other.SetReal(8, -3);
        other.attribs[1] = TValueCell{{'C', 'A', 'T', ' ', ' ', ' ', ' ', ' '}};
        other.kinds[1] = 2;
        other.kinds[2] = zr::kindDate;
        other.kinds[10] = zr::kindString;
        other.params[1] = 0;
        other.params[2] = std::numeric_limits<double>::quiet_NaN();
        other.variables[3] = 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    // The first byte picks the context and the element type.
    world.env.context = static_cast<zr::ExpressionContext>(data[0] % 3);
    world.env.type = (data[0] / 3) % 12; // 11 is no type at all
    const std::string typed(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 400));

    std::string text = typed;
    const zr::ExpressionResult r = zr::EvaluateExpression(text, world.values, world.env, &world.strings);
    if (!std::isfinite(r.value)) std::abort();
    if (typed.size() > zr::kMaxExpressionLength) {
        if (r.errorPos != 256 || text != typed) std::abort();
        return 0;
    }
    if (r.errorPos < 0 || static_cast<std::size_t>(r.errorPos) > text.size() + 1) std::abort();

    // The same through the cache, which translates once, then records the evaluation
    // and replays it; with a second set of values the replays meet slots of other
    // kinds and values that fault where the recorded ones did not.
    for (const zr::ExpressionValues* values : {&world.values, &world.other, &world.values, &world.other}) {
        std::string plain = typed;
        const zr::ExpressionResult p = zr::EvaluateExpression(plain, *values, world.env, &world.strings);
        std::string again = typed;
        const zr::ExpressionResult c =
            zr::EvaluateExpression(again, *values, world.env, &world.strings, &world.cache);
        if (again != text || plain != text || c.errorPos != p.errorPos || c.kind != p.kind ||
            c.value != p.value)
            std::abort();
    }

    // Program lines translate ENTITY as well; the error display takes any position.
    std::string line = typed;
    zr::NormaliseExpression(line);
    zr::TranslateAliases(line, world.env.type, world.env.context, true,
                         {world.env.NodeSchema(), world.env.LinkSchema(), world.env.SystemSchema()});
    (void)zr::ExpressionErrorText(text, r.errorPos);
    return 0;
}
