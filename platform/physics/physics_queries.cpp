// Casts and overlap tests against the Bullet world, filtered by layer mask, trigger flag and an ignored subtree.

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace mf {

namespace {

// Bullet wants finite rays; nothing in a city is further than this.
constexpr float kLongestCast = 1e5f;

// The index picks the child of a body's compound that was hit, for colliderOf; a hit without local
// shape info gives -1.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Rays: the broadphase finds the candidates, boxes, balls and capsules are hit exactly, and only other shapes
// (triangle meshes) go through Bullet's own ray test. A ray that starts inside a solid shape does not hit it.
class RayCaster final {
public:
    struct Hit {
        Collider* collider;
        float t; ///< distance from the origin
        btVector3 normal;
    };

    // `unit` must have length 1, because the shape tests treat t as a distance. The filter is kept
    // by reference, so it must outlive the caster. best_ starts at the full length, so the tree
    // search begins unrestricted.
    RayCaster(const QueryFilter& f, Vec3 origin, Vec3 unit, float length, bool all)
        : filter_(f), from_(toBt(origin)), dir_(toBt(unit)), length_(length), best_(length), all_(all)
    {
        // A zero component gets a huge finite inverse instead of infinity. With the origin exactly
        // on a box plane, the slab test computes 0 * 1e30 = 0, where 0 * infinity would give NaN
        // and spoil the comparisons.
        auto inverse = [](float d) { return d == 0 ? 1e30f : 1 / d; };
        ox_ = origin.x, oy_ = origin.y, oz_ = origin.z;
        ix_ = inverse(unit.x), iy_ = inverse(unit.y), iz_ = inverse(unit.z);
    }

    /// Searches the static tree and the tree of moving things, nearest box first.
    void run(BulletWorld& w)
    {
        float o[3] = {ox_, oy_, oz_}, inv[3] = {ix_, iy_, iz_};
        auto visit = [this](const btCollisionObject* obj) { this->visit(obj); };
        // best_ is passed by reference and report() lowers it during the walk, so boxes beyond the
        // nearest hit are skipped, and the second tree starts with the limit the first one left.
        // When collecting all hits it stays at length_ and nothing is cut off.
        w.staticTree().ray(o, inv, length_, visit, best_);
        w.moverTree().ray(o, inv, length_, visit, best_);
    }

    /// Tests an object whose box the ray reaches.
    void visit(const btCollisionObject* o)
    {
        // For an object that is a single collider this is the whole filter; children of a body are
        // checked again one by one below.
        if (!BulletWorld::mayAccept(o, filter_)) return;
        if (BulletWorld::Kind(o->getUserIndex()) == BulletWorld::Kind::Collider) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            testShape(*o, o->getCollisionShape(), o->getWorldTransform(), c);
        } else {
            // A body's compound: each child stands for its own collider and its own layer.
            auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
            if (compound->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return;
            const btTransform& bodyPose = o->getWorldTransform();
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                // The child index links shape and collider, so the loop must use the same i for
                // colliderOf, getChildShape and getChildTransform.
                Collider* c = BulletWorld::colliderOf(o, i);
                if (!c || !filter_.accepts(*c)) continue;
                testShape(*o, compound->getChildShape(i), bodyPose * compound->getChildTransform(i), c);
            }
        }
    }

    const Hit& nearest() const { return nearest_; }
    std::vector<Hit>& hits() { return hits_; }
    bool found() const { return found_; }

private:
    // Takes hits in any order. In all-hits mode it keeps one entry per collider, the nearest: a
    // collider made of two parts hit at 4 and then 2.5 ends up with a single hit at 2.5.
    void report(Collider* c, float t, const btVector3& normal)
    {
        if (t < 0 || t > length_) return;
        if (all_) {
            for (Hit& h : hits_)
                if (h.collider == c) {
                    if (t < h.t) h = {c, t, normal};
                    return;
                }
            hits_.push_back({c, t, normal});
            return;
        }
        // best_ starts at length_, so found_ is needed to let a first hit at exactly the full
        // length count. After that a hit must be strictly nearer, and a tie keeps the earlier one.
        if (found_ && t >= best_) return;
        found_ = true;
        best_ = t;
        nearest_ = {c, t, normal};
    }

    // Picks the exact test for the shape. Small compounds recurse with the same collider, so hits
    // on several parts are merged or compared in report(); larger ones fall through to Bullet's
    // ray test.
    void testShape(const btCollisionObject& o, const btCollisionShape* shape, const btTransform& pose, Collider* c)
    {
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            // Bullet stores a box's half extents reduced by its collision margin; adding the
            // margin back gives the real faces.
            rayBox(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), pose, c);
            return;
        case SPHERE_SHAPE_PROXYTYPE:
            raySphere(pose.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), c, nullptr);
            return;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            // Bullet's half height covers just the cylinder part, so origin plus and minus this
            // vector are the centres of the two end balls.
            btVector3 axis = pose.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight();
            rayCapsule(pose.getOrigin() - axis, pose.getOrigin() + axis, cap->getRadius(), c);
            return;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            if (compound->getNumChildShapes() <= 32) {
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    testShape(o, compound->getChildShape(i), pose * compound->getChildTransform(i), c);
                return;
            }
            break;
        }
        default:
            break;
        }
        bulletRay(o, shape, pose, c);
    }

    // Slab test: clips the ray against the three pairs of faces and keeps the latest entry (tmin)
    // and earliest exit (tmax). The ray misses as soon as the entry lies past the exit. The axis
    // of the latest entry gives the face normal.
    void rayBox(const btVector3& half, const btTransform& pose, Collider* c)
    {
        const btMatrix3x3& basis = pose.getBasis();
        // A vector times the matrix applies the transpose, which undoes the rotation. Rotation
        // keeps lengths, so t found in the box's frame is also the world distance.
        btVector3 o = (from_ - pose.getOrigin()) * basis; // into the box's frame
        btVector3 d = dir_ * basis;
        float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            float h = float(half[i]), oi = float(o[i]), di = float(d[i]);
            // A ray parallel to this pair of faces never crosses them: it misses if it runs
            // outside them, otherwise the pair sets no limit. This also avoids dividing by almost
            // zero.
            if (std::fabs(di) < 1e-12f) {
                if (oi < -h || oi > h) return;
                continue;
            }
            float t0 = (-h - oi) / di, t1 = (h - oi) / di;
            float s = -1;
            // Sorts the crossings so that t0 is the entry. With h = 1, oi = 5, di = -1 the planes
            // are met at 6 and 4; after the swap the entry is 4, through the high face, so the
            // normal's sign is +1.
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
            if (t0 > tmin) {
                tmin = t0;
                axis = i;
                sign = s;
            }
            tmax = std::min(tmax, t1);
            if (tmin > tmax) return;
        }
        if (axis < 0 || tmin < 0) return; // parallel to every face, or starting inside
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        report(c, tmin, basis * n);
    }

    // Solves t² + 2bt + cc = 0, which relies on a unit direction. A ball of radius 1 centred 5
    // ahead gives b = -5, cc = 24, h = 1 and t = 5 - 1 = 4. With `out` set, the distance is
    // returned without being reported, so that rayCapsule can compare it first.
    bool raySphere(const btVector3& center, float r, Collider* c, float* out)
    {
        btVector3 oc = from_ - center;
        float b = float(oc.dot(dir_));
        float cc = float(oc.length2()) - r * r;
        if (cc < 0) return false; // inside
        float h = b * b - cc;
        if (h < 0) return false;
        float t = -b - std::sqrt(h);
        if (t < 0) return false;
        if (out) {
            *out = t;
            return true;
        }
        report(c, t, (from_ + dir_ * t - center) / r);
        return true;
    }

    void rayCapsule(const btVector3& a, const btVector3& b, float r, Collider* c)
    {
        // The first entry into the union of the two end balls and the side of the cylinder between them.
        btVector3 ba = b - a, oa = from_ - a;
        float baba = float(ba.length2());
        float y0 = float(oa.dot(ba));
        if (baba > 0) {
            // The nearest point of the segment to the origin, clamped to its ends; closer than r
            // means the ray starts inside the capsule. A zero-length segment skips this, and
            // raySphere's own inside test covers it.
            float s = std::clamp(y0 / baba, 0.0f, 1.0f);
            if ((oa - ba * s).length2() < r * r) return; // inside
        }
        float best = BT_LARGE_FLOAT;
        btVector3 normal(0, 0, 0);
        float t;
        // The origin is outside the union here, so the smallest entry distance is the true one. An
        // entry into a ball that lies within the cylinder comes later than the cylinder's own
        // entry and loses the comparison.
        if (raySphere(a, r, c, &t) && t < best) best = t, normal = (from_ + dir_ * t - a) / r;
        if (raySphere(b, r, c, &t) && t < best) best = t, normal = (from_ + dir_ * t - b) / r;
        float bard = float(ba.dot(dir_));
        // Close to zero when the ray runs along the axis; such a ray can enter just through the
        // end balls, and the division by qa below must be avoided.
        float qa = baba - bard * bard;
        if (baba > 0 && qa > 1e-12f) {
            // The quadratic for the infinite cylinder, scaled by baba so the axis need not be
            // normalised. For a = (0,0,0), b = (0,2,0), r = 1 and a ray from (5,1,0) along -x: qa
            // = 4, qb = -20, qc = 96, h = 16, so t = (20 - 4) / 4 = 4.
            float qb = baba * float(oa.dot(dir_)) - y0 * bard;
            float qc = baba * float(oa.length2()) - y0 * y0 - r * r * baba;
            float h = qb * qb - qa * qc;
            if (h >= 0) {
                t = (-qb - std::sqrt(h)) / qa;
                // Position along the axis, also scaled: 0 at a and baba at b. Outside that range
                // the hit is on the endless cylinder beyond the capsule's ends, where the balls
                // decide.
                float y = y0 + t * bard;
                if (t >= 0 && y > 0 && y < baba && t < best) {
                    best = t;
                    btVector3 p = from_ + dir_ * t;
                    normal = (p - (a + ba * (y / baba))) / r;
                }
            }
        }
        if (best < BT_LARGE_FLOAT) report(c, best, normal);
    }

    // Casts over the full length_, so the fraction converts straight to a distance; report() drops
    // the result if something nearer is already known.
    void bulletRay(const btCollisionObject& o, const btCollisionShape* shape, const btTransform& pose, Collider* c)
    {
        struct One final : btCollisionWorld::RayResultCallback {
            // Real fractions lie between 0 and 1, so 2 marks that nothing was hit.
            float fraction = 2;
            btVector3 normal{0, 0, 0};
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
            {
                // A mesh can deliver several triangles in no particular order; returning the
                // current fraction for a farther one leaves the search range as it is.
                if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
                m_closestHitFraction = r.m_hitFraction;
                fraction = float(r.m_hitFraction);
                normal = normalInWorldSpace ? r.m_hitNormalLocal
                                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                return r.m_hitFraction;
            }
        } one;
        btTransform from(btQuaternion::getIdentity(), from_), to(btQuaternion::getIdentity(), from_ + dir_ * length_);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&o), shape, pose, one);
        if (one.fraction <= 1) report(c, one.fraction * length_, one.normal.normalized());
    }

    const QueryFilter& filter_;
    btVector3 from_, dir_;
    float ox_, oy_, oz_, ix_, iy_, iz_; ///< origin and inverse direction, for box tests
    // length_ stays fixed as the bound report() checks, while best_ shrinks with each nearer hit.
    float length_, best_;
    bool all_;
    bool found_ = false;
    // Meaningful only once found_ is true.
    Hit nearest_{};
    std::vector<Hit> hits_;
};

// Keeps the nearest accepted collider along a convex sweep. needsCollision drops whole objects
// early; addSingleResult then filters the individual collider, since one body can carry several.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    Collider* best = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    explicit ClosestSweep(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override
    {
        return BulletWorld::mayAccept(static_cast<const btCollisionObject*>(p->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        Collider* c = BulletWorld::colliderOf(r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo));
        // A rejected collider must not shorten the sweep, or it would hide accepted ones behind
        // it, so the fraction is returned unchanged.
        if (!c || !filter.accepts(*c)) return m_closestHitFraction;
        // The fraction starts at 1, so the check on `best` lets a first hit at the very end of the
        // sweep count.
        if (r.m_hitFraction >= m_closestHitFraction && best) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        point = r.m_hitPointLocal; // Bullet reports the sweep's hit point in world space here
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects the distinct colliders that touch the probe. One collider can yield many contact
// points, hence the search before adding.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    Overlaps(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* p) const override
    {
        return BulletWorld::mayAccept(static_cast<const btCollisionObject*>(p->m_clientObject), filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        // Bullet also reports points that are near but still apart; a positive distance is a gap,
        // not an overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe may be on either side of the pair, so both the other object and its child
        // index must be taken from the opposite side.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = BulletWorld::colliderOf(other, probeFirst ? index1 : index0);
        if (c && filter.accepts(*c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Normalises the direction and limits the distance; the outputs are set only on success. Writing
// the test as !(maxDistance > 0) also turns away NaN, and an infinite distance becomes
// kLongestCast.
bool castRange(Vec3 dir, float maxDistance, Vec3& unit, float& length)
{
    float len = dir.length();
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    unit = dir / len;
    length = std::min(maxDistance, kLongestCast);
    return true;
}

} // namespace

bool BulletWorld::raycast(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f, RaycastHit* hit)
{
    Vec3 unit;
    float length;
    if (!castRange(dir, maxDistance, unit, length)) return false;
    // Pending changes must reach the trees before the walk, or the ray would test outdated poses
    // and shapes.
    flush();
    RayCaster ray(f, origin, unit, length, false);
    ray.run(*this);
    if (!ray.found()) return false;
    if (hit) {
        const RayCaster::Hit& h = ray.nearest();
        hit->collider = h.collider;
        hit->distance = h.t;
        hit->point = origin + unit * h.t;
        hit->normal = fromBt(h.normal).normalized();
    }
    return true;
}

// Appends to `out` without clearing it, at most one hit per collider and nearest first, and
// returns how many this call added.
int BulletWorld::raycastAll(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f,
                            std::vector<RaycastHit>& out)
{
    Vec3 unit;
    float length;
    if (!castRange(dir, maxDistance, unit, length)) return 0;
    flush();
    RayCaster ray(f, origin, unit, length, true);
    ray.run(*this);
    auto& hits = ray.hits();
    std::sort(hits.begin(), hits.end(), [](const RayCaster::Hit& a, const RayCaster::Hit& b) { return a.t < b.t; });
    for (const RayCaster::Hit& h : hits) {
        RaycastHit r;
        r.collider = h.collider;
        r.distance = h.t;
        r.point = origin + unit * h.t;
        r.normal = fromBt(h.normal).normalized();
        out.push_back(r);
    }
    return int(hits.size());
}

// Moves the shape in a straight line without turning it. `hit` may be null and is left untouched
// on a miss.
bool BulletWorld::sweep(const btConvexShape& shape, const btTransform& from, Vec3 dir, float maxDistance,
                        const QueryFilter& f, RaycastHit* hit)
{
    Vec3 unit;
    float length;
    if (!castRange(dir, maxDistance, unit, length)) return false;
    flush();
    // A shape that already touches a collider where the cast begins hits it at once (distance 0): a hero whose
    // hands are on a climbable wall finds it, rather than sweeping past what it is touching.
    std::vector<Collider*> touching;
    if (overlap(shape, from, f, &touching) > 0) {
        if (hit) {
            // The first collider the contact test found, not necessarily the deepest. No contact
            // point is computed, so the shape's origin and the reversed direction stand in.
            hit->collider = touching.front();
            hit->distance = 0;
            hit->point = fromBt(from.getOrigin());
            hit->normal = -unit;
        }
        return true;
    }
    btTransform to = from;
    to.setOrigin(from.getOrigin() + toBt(unit * length));
    ClosestSweep cb(f);
    world.convexSweepTest(&shape, from, to, cb, 0);
    if (!cb.best) return false;
    if (hit) {
        hit->collider = cb.best;
        hit->distance = float(cb.m_closestHitFraction) * length;
        hit->point = fromBt(cb.point);
        hit->normal = fromBt(cb.normal).normalized();
    }
    return true;
}

// Tests a temporary object that is never added to the world. `out` may be null when the count is
// enough; otherwise results are appended to what it already holds.
int BulletWorld::overlap(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                         std::vector<Collider*>* out)
{
    flush();
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    Overlaps cb(f, &probe);
    world.contactTest(&probe, cb);
    if (out) out->insert(out->end(), cb.found.begin(), cb.found.end());
    return int(cb.found.size());
}

} // namespace mf
