#include "geo/ExactPredicates.h"

#include <cmath>
#include <limits>
#include <vector>

namespace zr {

namespace {

// An expansion: doubles of increasing magnitude that do not overlap, whose exact sum
// is the value; its sign is the sign of its largest (last) component. Only the rare
// near-degenerate cases get here, so plain vectors and quadratic merging do.
using Expansion = std::vector<double>;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon() / 2; // half an ulp of 1
// Error bounds of the estimates (relative to their permanents), as derived for these
// determinants by forward error analysis.
constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

// a + b = x + y exactly, x the rounded sum.
void TwoSum(double a, double b, double& x, double& y) {
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

// a * b = x + y exactly, x the rounded product.
void TwoProduct(double a, double b, double& x, double& y) {
    x = a * b;
    y = std::fma(a, b, -x);
}

// e + b, zero components dropped.
Expansion Grow(const Expansion& e, double b) {
    Expansion h;
    h.reserve(e.size() + 1);
    double q = b;
    for (double c : e) {
        double x, y;
        TwoSum(q, c, x, y);
        if (y != 0) h.push_back(y);
        q = x;
    }
    if (q != 0 || h.empty()) h.push_back(q);
    return h;
}

Expansion Sum(Expansion e, const Expansion& f) {
    for (double c : f)
        e = Grow(e, c);
    return e;
}

Expansion Negated(Expansion e) {
    for (double& c : e)
        c = -c;
    return e;
}

Expansion Product(const Expansion& e, const Expansion& f) {
    Expansion p{0.0};
    for (double a : e) {
        for (double b : f) {
            double x, y;
            TwoProduct(a, b, x, y);
            p = Grow(Grow(p, y), x);
        }
    }
    return p;
}

// a - b exactly.
Expansion Difference(double a, double b) {
    double x, y;
    TwoSum(a, -b, x, y);
    return y != 0 ? Expansion{y, x} : Expansion{x};
}

int Sign(const Expansion& e) {
    for (auto it = e.rbegin(); it != e.rend(); ++it)
        if (*it != 0) return *it > 0 ? 1 : -1;
    return 0;
}

int SignOf(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

int OrientSign(double ax, double ay, double bx, double by, double cx, double cy) {
    const double left = (bx - ax) * (cy - ay);
    const double right = (by - ay) * (cx - ax);
    const double det = left - right;
    if (std::fabs(det) > kOrientBound * (std::fabs(left) + std::fabs(right))) return SignOf(det);
    return Sign(Sum(Product(Difference(bx, ax), Difference(cy, ay)),
                    Negated(Product(Difference(by, ay), Difference(cx, ax)))));
}

int InCircleSign(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    const double adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    if (std::fabs(det) > kInCircleBound * permanent) return SignOf(det);

    const Expansion eadx = Difference(ax, dx), eady = Difference(ay, dy);
    const Expansion ebdx = Difference(bx, dx), ebdy = Difference(by, dy);
    const Expansion ecdx = Difference(cx, dx), ecdy = Difference(cy, dy);
    const Expansion lifta = Sum(Product(eadx, eadx), Product(eady, eady));
    const Expansion liftb = Sum(Product(ebdx, ebdx), Product(ebdy, ebdy));
    const Expansion liftc = Sum(Product(ecdx, ecdx), Product(ecdy, ecdy));
    const Expansion bc = Sum(Product(ebdx, ecdy), Negated(Product(ecdx, ebdy)));
    const Expansion ca = Sum(Product(ecdx, eady), Negated(Product(eadx, ecdy)));
    const Expansion ab = Sum(Product(eadx, ebdy), Negated(Product(ebdx, eady)));
    return Sign(Sum(Sum(Product(lifta, bc), Product(liftb, ca)), Product(liftc, ab)));
}

} // namespace zr
