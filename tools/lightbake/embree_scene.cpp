// Rays through Embree 3. One device for the process, made on first use and
// told to build on one thread: Embree's builders split work between their
// threads, and a tree that depended on the machine's CPU count could order
// equal-distance hits differently.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "embree_scene_local.h"

namespace lightbake {

namespace {

RTCDevice device() {
    static std::once_flag once;
    static RTCDevice made = nullptr;
    std::call_once(once, [] {
        made = rtcNewDevice("threads=1");
        if (!made) {
            std::fprintf(stderr, "lightbake: Embree could not start (error %d)\n",
                         static_cast<int>(rtcGetDeviceError(nullptr)));
            std::abort();
        }
    });
    return made;
}

RTCScene buildScene(const std::vector<TriangleCorners>& tris, bool occludersOnly, std::vector<int>& index) {
    index.clear();
    for (size_t i = 0; i < tris.size(); ++i)
        if (!occludersOnly || tris[i].occluder) index.push_back(static_cast<int>(i));
    RTCScene scene = rtcNewScene(device());
    // Robust: rays through a shared edge or corner never slip between the
    // two triangles (a shadow ray leaking through a room's corner).
    rtcSetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST);
    rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_HIGH);
    if (!index.empty()) {
        RTCGeometry geom = rtcNewGeometry(device(), RTC_GEOMETRY_TYPE_TRIANGLE);
        rtcSetGeometryBuildQuality(geom, RTC_BUILD_QUALITY_HIGH);
        auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(geom, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                              3 * sizeof(float), 3 * index.size()));
        auto* t = static_cast<unsigned*>(rtcSetNewGeometryBuffer(geom, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                 3 * sizeof(unsigned), index.size()));
        for (size_t k = 0; k < index.size(); ++k) {
            const TriangleCorners& c = tris[index[k]];
            const Vec3 p[3] = {c.a, c.b, c.c};
            for (int j = 0; j < 3; ++j) {
                v[9 * k + 3 * j + 0] = p[j].x;
                v[9 * k + 3 * j + 1] = p[j].y;
                v[9 * k + 3 * j + 2] = p[j].z;
                t[3 * k + j] = static_cast<unsigned>(3 * k + j);
            }
        }
        rtcCommitGeometry(geom);
        rtcAttachGeometry(scene, geom);
        rtcReleaseGeometry(geom);
    }
    rtcCommitScene(scene);
    return scene;
}

RTCRay rayOf(Vec3 o, Vec3 d, float tMax) {
    RTCRay r;
    r.org_x = o.x;
    r.org_y = o.y;
    r.org_z = o.z;
    r.dir_x = d.x;
    r.dir_y = d.y;
    r.dir_z = d.z;
    // The own tree takes hits with t in (0, tMax): a hit exactly at the
    // origin or the end is none.
    r.tnear = 0.0f;
    r.tfar = std::nextafter(tMax, 0.0f);
    r.time = 0.0f;
    r.mask = ~0u;
    r.id = 0;
    r.flags = 0;
    return r;
}

}  // namespace

EmbreeScene::EmbreeScene(const std::vector<TriangleCorners>& tris) {
    normal_.reserve(tris.size());
    for (const TriangleCorners& c : tris) normal_.push_back(cross(c.b - c.a, c.c - c.a));
    occluders_ = buildScene(tris, true, occluderIndex_);
    all_ = buildScene(tris, false, allIndex_);
}

EmbreeScene::~EmbreeScene() {
    rtcReleaseScene(occluders_);
    rtcReleaseScene(all_);
}

bool EmbreeScene::closestHit(Vec3 origin, Vec3 dir, float tMax, RayHit& hit, bool includeAll) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rh;
    rh.ray = rayOf(origin, dir, tMax);
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.primID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(includeAll ? all_ : occluders_, &context, &rh);
    if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID || !(rh.ray.tfar > 0.0f)) return false;
    const int index = (includeAll ? allIndex_ : occluderIndex_)[rh.hit.primID];
    hit.t = rh.ray.tfar;
    hit.triangle = index;
    hit.u = rh.hit.u;
    hit.v = rh.hit.v;
    hit.backFace = dot(dir, normal_[index]) > 0.0f;
    return true;
}

bool EmbreeScene::occluded(Vec3 origin, Vec3 dir, float tMax) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay r = rayOf(origin, dir, tMax);
    rtcOccluded1(occluders_, &context, &r);
    // Embree marks an occluded ray by setting tfar to minus infinity.
    return r.tfar < 0.0f;
}

}  // namespace lightbake
