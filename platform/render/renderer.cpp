/*
 * Draws a whole frame with OpenGL: light and shadow map first, then render-target cameras, the
 * screen camera, overlays, UI and finally captures, before the window presents. A camera view
 * gathers what it sees into opaque groups, drawn instanced, and a far-to-near list of blended
 * items, then uploads one instance buffer that the draws index into. The scratch lists are shared
 * by the shadow pass and the views, so one pass must finish drawing before the next refills them.
 * UI batches and capture requests are queued by callers and consumed at the end of the frame.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <stb_image_write.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/gpu.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shaders.h"
#include "platform/render/window.h"

namespace mf {

namespace {

// Approximates the sRGB curve with a plain power of 2.2, so 0.5 becomes about 0.218. Alpha is
// dropped; callers that need it read it from the colour. Components must not be negative, since
// pow would give NaN.
Vec3 linear(Color c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

// The normal has unit length once frustumPlanes has filled it, so dot(n, p) + d is a distance in
// world units.
struct Plane {
    Vec3 n;
    float d;
};

/// The six planes of a GL clip-space frustum (inside: dot(n, p) + d >= 0).
void frustumPlanes(const Mat4& vp, Plane out[6])
{
    // Matrices are stored by column, m[column][row], so one row is picked across the four columns.
    auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A visible point satisfies -w <= x <= w, and likewise for y and z. Each inequality becomes a
    // plane: the w row plus or minus another row. A point with clip x = -3 and w = 2 gives 2 +
    // (-3) = -1 on the first plane, so it lies outside.
    Vec4 p[6] = {
        {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
        {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
        {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
    for (int i = 0; i < 6; ++i) {
        Vec3 n{p[i].x, p[i].y, p[i].z};
        float len = n.length();
        // Guards the division for a degenerate matrix whose plane has no direction.
        if (len < 1e-12f) len = 1;
        out[i] = {n / len, p[i].w / len};
    }
}

bool boxVisible(const Bounds& b, const Plane planes[6])
{
    // An empty box has no meaningful centre or extents, so a mesh without vertices counts as
    // hidden.
    if (b.empty()) return false;
    Vec3 c = b.center(), e = b.extents();
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        // Half the box's size measured along the plane normal. With extents (1, 2, 1) and normal
        // (0, 1, 0) it is 2: a centre 1.5 behind the plane still reaches inside, one 2.5 behind
        // does not. The test errs towards visible, because a box near a frustum corner can
        // straddle two planes and still lie outside; that costs a draw but loses nothing.
        float r = e.x * std::fabs(p.n.x) + e.y * std::fabs(p.n.y) + e.z * std::fabs(p.n.z);
        if (dot(p.n, c) + p.d + r < 0) return false;
    }
    return true;
}

// One shape serves all five programs. A location stays -1 when a program lacks that uniform, and
// the upload code tests for that before it builds or sends most values.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, tiling = -1, mainTex = -1, shadowMap = -1, color = -1, emission = -1, surface = -1,
          cameraPos = -1, sunDir = -1, sunColor = -1, ambientSky = -1, ambientEquator = -1, ambientGround = -1,
          shadowMatrix = -1, shadowParams = -1, shadowFade = -1, pointPos = -1, pointColor = -1, pointCount = -1,
          fog = -1, fogColor = -1, additive = -1, invViewProj = -1, zenith = -1, horizon = -1, ground = -1, haze = -1,
          screen = -1, tex = -1, texSrgb = -1;
    // Stamp of the view whose values were last uploaded. View stamps start at 1, so 0 forces the
    // first upload.
    uint64_t viewStamp = 0;

    bool build(const char* label, const char* vs, const char* fs)
    {
        id = gpu::buildProgram(label, vs, fs);
        if (!id) return false;
        auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
        viewProj = u("uViewProj");
        tiling = u("uTiling");
        mainTex = u("uMainTex");
        shadowMap = u("uShadowMap");
        color = u("uColor");
        emission = u("uEmission");
        surface = u("uSurface");
        cameraPos = u("uCameraPos");
        sunDir = u("uSunDir");
        sunColor = u("uSunColor");
        ambientSky = u("uAmbientSky");
        ambientEquator = u("uAmbientEquator");
        ambientGround = u("uAmbientGround");
        shadowMatrix = u("uShadowMatrix");
        shadowParams = u("uShadowParams");
        shadowFade = u("uShadowFade");
        pointPos = u("uPointPos");
        pointColor = u("uPointColor");
        pointCount = u("uPointCount");
        fog = u("uFog");
        fogColor = u("uFogColor");
        additive = u("uAdditive");
        invViewProj = u("uInvViewProj");
        zenith = u("uZenith");
        horizon = u("uHorizon");
        ground = u("uGround");
        haze = u("uHaze");
        screen = u("uScreen");
        tex = u("uTex");
        texSrgb = u("uTexSrgb");
        // Sampler units are part of the program's own state, so setting them once here lasts: unit
        // 0 for the surface or UI texture, unit 1 for the shadow map. Later code must bind
        // textures to these units.
        glUseProgram(id);
        if (mainTex >= 0) glUniform1i(mainTex, 0);
        if (shadowMap >= 0) glUniform1i(shadowMap, 1);
        if (tex >= 0) glUniform1i(tex, 0);
        glUseProgram(0);
        return true;
    }
};

void uniform3(GLint loc, Vec3 v)
{
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}

/// The per-view values every program reads.
struct ViewState {
    Mat4 viewProj;
    Vec3 cameraPos;
    Vec3 cameraRight, cameraUp, cameraForward;
    // Taken from Impl::viewCounter, so it differs for each view. applyView compares it with
    // Program::viewStamp to upload the shared values once per program and view.
    uint64_t stamp = 0;
};

/// The per-frame lighting values.
struct FrameLight {
    // Points from the scene towards the sun, the opposite of the light's forward direction.
    Vec3 sunDir{0, 1, 0};
    Vec3 sunColor{0, 0, 0};
    Vec3 ambientSky, ambientEquator, ambientGround;
    // Mode, start distance, end distance, density. Mode 0 means no fog; the FogMode values begin
    // at 1.
    float fog[4] = {0, 0, 0, 0};
    Vec3 fogColor;
    Vec3 zenith, horizon, ground;
    float haze = 0;
    bool shadows = false;
    bool softShadows = true;
    Mat4 shadowMatrix;
    // Strength, size of one texel in texture coordinates, depth bias in depth-buffer units, and
    // normal offset in world units.
    float shadowParams[4] = {0, 0, 0, 0};
    // View distances where shadows begin to fade and where they end.
    float shadowFade[2] = {0, 0};
    // Four lights of four floats: position and range here, linear colour in the matching slots of
    // pointColor.
    float pointPos[16] = {};
    float pointColor[16] = {};
    int pointCount = 0;
};

// Copies of one sub-mesh that can go out in a single instanced draw, because mesh, material and
// shadow reception agree. The raw pointers are borrowed from live components and hold for the
// current pass.
struct OpaqueGroup {
    Mesh* mesh;
    const Material* material;
    uint32_t indexStart, indexCount;
    bool receiveShadows;
    std::vector<Mat4> instances;
    // Where this group's matrices begin in the shared instance buffer; filled in after the groups
    // are complete, when the lists are joined.
    uint32_t firstInstance = 0;
};

// One transparent draw. Mesh items and effects share the list so that they can be sorted against
// each other; the kind decides which vertex buffer and which fields apply.
struct BlendItem {
    enum Kind { MeshItem, Fx } kind;
    // Depth along the camera's forward axis, not straight-line distance, so items side by side at
    // the same depth compare as equal.
    float distance;
    Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t indexStart = 0, indexCount = 0;
    // Index into the instance buffer. Effects leave it at 0, the identity matrix, since their
    // vertices are built in world space.
    uint32_t instance = 0;
    bool receiveShadows = true;
    bool additive = false;
    bool particles = false; ///< effects without a texture draw the soft dot (particles) or plain white (trails)
};

// A run of uiIndices drawn with one texture and one clip. Sharing ownership of the texture keeps
// it alive until uiPass draws, even if the caller drops it first.
struct UiCommand {
    uint32_t firstIndex, indexCount;
    std::shared_ptr<Texture> texture;
    std::optional<ScissorRect> scissor;
};

} // namespace

struct Renderer::Impl {
    Program lit, unlit, shadow, sky, ui;
    GLuint instanceBuffer = 0, fxVao = 0, fxVbo = 0, fxIbo = 0, skyVao = 0, uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint shadowTex = 0, shadowFbo = 0, dummyShadowTex = 0;
    int shadowSize = 0;
    std::shared_ptr<Texture> particleTexture;
    uint64_t viewCounter = 0;
    // Handed to posedMesh as the frame tag, so the shadow pass and the cameras of one frame share
    // one skinning result.
    uint64_t frameNumber = 0;

    // Per-view scratch, kept to avoid allocating every frame.
    std::vector<OpaqueGroup> groups;
    // Maps a group key to a position in groups. Positions are used rather than pointers because
    // the vector moves its elements as it grows. They go stale once collect sorts the groups.
    std::unordered_map<uint64_t, size_t> groupIndex;
    // Slot 0 holds the identity matrix; static batches and effects draw with it.
    std::vector<Mat4> instances;
    std::vector<BlendItem> blended;
    std::vector<GpuVertex> fxVerts;
    std::vector<uint32_t> fxIndices;
    std::vector<std::pair<float, size_t>> order;

    // UI of this frame.
    std::vector<OverlayVertex> uiVerts;
    std::vector<uint32_t> uiIndices;
    std::vector<UiCommand> uiCommands;
    // Kept in order of registration, which is the order the callbacks run in.
    std::vector<std::pair<int, std::function<void(Renderer&)>>> overlays;
    int nextOverlay = 1;

    std::vector<std::string> screenshots;
    std::vector<std::function<void(const PixelImage&)>> captures;

    FrameLight light;
    ViewState view;

    void frame(Renderer& R);
    void prepareLight(Renderer& R, const RenderEnvironment& env, Camera* screen);
    void shadowPass(Renderer& R, const RenderEnvironment& env, Camera& cam, Light& sun);
    void renderView(Renderer& R, Camera& cam, GLuint fbo, int width, int height, bool flipY, bool isScreen);
    void collect(Renderer& R, Camera& cam, const Plane planes[6], bool isScreen);
    void buildParticles(ParticleSystem& ps, Vec3 camPos);
    void buildTrail(TrailRenderer& tr, Vec3 camPos, double now);
    void useMaterial(Program& p, const Material& m, bool receiveShadows);
    void applyView(Program& p);
    void drawSky(Renderer& R, const Mat4& viewProj);
    void uiPass(Renderer& R, int width, int height);
    void finishCaptures(int width, int height);
    void ensureShadowMap(int size);
};

// ------------------------------------------------------------------------------------------------------------

Renderer::Renderer(Window& window, RendererOptions options)
    : window_(window), options_(options), impl_(std::make_unique<Impl>())
{
    Impl& I = *impl_;
    // Cameras answer screen questions (worldToScreenPoint...) before the first frame is drawn.
    Camera::setScreenSize(window_.drawableWidth(), window_.drawableHeight());
    // Building stops at the first failure because of the && chain. With ok_ false, frame() clears
    // the screen and skips all drawing.
    ok_ = I.lit.build("lit", shaders::kLitVertex, shaders::kLitFragment) &&
          I.unlit.build("unlit", shaders::kUnlitVertex, shaders::kUnlitFragment) &&
          I.shadow.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment) &&
          I.sky.build("sky", shaders::kSkyVertex, shaders::kSkyFragment) &&
          I.ui.build("ui", shaders::kUiVertex, shaders::kUiFragment);
    if (!ok_) logError("renderer: the GPU programs did not build; the screen stays clear");

    glGenBuffers(1, &I.instanceBuffer);
    glGenVertexArrays(1, &I.fxVao);
    glGenBuffers(1, &I.fxVbo);
    glGenBuffers(1, &I.fxIbo);
    // The vertex array must be bound before the index buffer, since the index-buffer binding is
    // recorded in it. The same holds for the UI arrays below.
    glBindVertexArray(I.fxVao);
    bindVertexLayout(I.fxVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, I.fxIbo);
    glGenVertexArrays(1, &I.skyVao);
    glGenVertexArrays(1, &I.uiVao);
    glGenBuffers(1, &I.uiVbo);
    glGenBuffers(1, &I.uiIbo);
    glBindVertexArray(I.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    // Recorded in uiVao; the vertex array is unbound afterwards so that later index-buffer
    // bindings cannot change it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, I.uiIbo);
    glBindVertexArray(0);

    // A depth texture that always reads "lit", bound when there is no shadow map so the sampler stays valid.
    glGenTextures(1, &I.dummyShadowTex);
    glBindTexture(GL_TEXTURE_2D, I.dummyShadowTex);
    uint32_t one = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &one);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The default particle: a soft round dot.
    const int n = 32;
    std::vector<uint8_t> px(size_t(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at pixel centres, mapped to -1..1: the first column gives 0.5 / 32 * 2 - 1 =
            // -0.97, so the dot is symmetric around the middle.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &px[size_t((y * n + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // Smoothstep on the distance falloff, which flattens both the centre and the rim. A
            // falloff of 0.25 gives 0.0625 * 2.5 = 0.156, stored as 40. Colour stays white so that
            // tinting comes from the vertex colours alone.
            p[3] = uint8_t(std::lround(a * a * (3 - 2 * a) * 255));
        }
    I.particleTexture = Texture::fromPixels("builtin:particle", n, n, PixelFormat::RGBA8, px.data());
    gpu::checkErrors("renderer set-up");
    logInfo("renderer: ready (", window_.glDescription(), ")");
}

Renderer::~Renderer()
{
    if (!gpu::alive()) return; // the window went first; its context took the objects with it
    Impl& I = *impl_;
    for (Program* p : {&I.lit, &I.unlit, &I.shadow, &I.sky, &I.ui})
        if (p->id) glDeleteProgram(p->id);
    GLuint buffers[] = {I.instanceBuffer, I.fxVbo, I.fxIbo, I.uiVbo, I.uiIbo};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {I.fxVao, I.skyVao, I.uiVao};
    glDeleteVertexArrays(3, arrays);
    GLuint textures[] = {I.shadowTex, I.dummyShadowTex};
    // OpenGL ignores the name 0 here, so a shadow map that was never made needs no test.
    glDeleteTextures(2, textures);
    if (I.shadowFbo) glDeleteFramebuffers(1, &I.shadowFbo);
}

Vec2 Renderer::screenSize() const { return {float(window_.drawableWidth()), float(window_.drawableHeight())}; }

void Renderer::sceneLoaded(Scene& scene) { batcher_.build(scene); }
void Renderer::sceneUnloading(Scene&) { batcher_.clear(); }

void Renderer::drawUi(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                      const std::shared_ptr<Texture>& texture, std::optional<ScissorRect> scissor)
{
    // Batches gather in uiVerts and uiIndices, and uiPass uploads them in one go. Indices arrive
    // relative to their own batch and are moved by the vertices already queued: with 40 queued,
    // index 2 becomes 42.
    if (vertices.empty() || indices.empty()) return;
    Impl& I = *impl_;
    uint32_t base = uint32_t(I.uiVerts.size());
    uint32_t first = uint32_t(I.uiIndices.size());
    I.uiVerts.insert(I.uiVerts.end(), vertices.begin(), vertices.end());
    uint32_t count = 0;
    for (uint32_t i : indices) {
        if (i >= vertices.size()) continue; // a stray index must not read another batch's corners
        I.uiIndices.push_back(base + i);
        ++count;
    }
    // Keeps whole triangles: of 7 accepted indices, 6 stay, and the resize drops the remainder so
    // that the next batch starts where this one ends.
    count -= count % 3;
    I.uiIndices.resize(first + count);
    if (!count) return;
    // Merging looks at the last command only, because joining an earlier one would change what is
    // painted over what. The index ranges must also touch, since one draw covers one unbroken
    // range.
    if (!I.uiCommands.empty() && !scissor && !I.uiCommands.back().scissor && I.uiCommands.back().texture == texture &&
        I.uiCommands.back().firstIndex + I.uiCommands.back().indexCount == first) {
        I.uiCommands.back().indexCount += count; // same texture, no clip: one draw
        return;
    }
    I.uiCommands.push_back({first, count, texture, scissor});
}

int Renderer::onOverlay(std::function<void(Renderer&)> fn)
{
    // Numbers count up and are not handed out again on removal, so an old id does not come to mean
    // a newer overlay.
    int id = impl_->nextOverlay++;
    impl_->overlays.emplace_back(id, std::move(fn));
    return id;
}

void Renderer::removeOverlay(int id)
{
    // An unknown id matches nothing and leaves the list as it is.
    std::erase_if(impl_->overlays, [id](const auto& o) { return o.first == id; });
}

// Stays queued until a frame is really drawn: while the window is minimised or in the background,
// the request waits.
void Renderer::requestScreenshot(std::string path) { impl_->screenshots.push_back(std::move(path)); }

void Renderer::requestCapture(std::function<void(const PixelImage&)> fn) { impl_->captures.push_back(std::move(fn)); }

void Renderer::endFrame()
{
    EffectsSystem::endFrame();
    render();
}

// ------------------------------------------------------------------------------------------------------------
// The frame

namespace {

void bindInstances(GLuint buffer, uint32_t first)
{
    // A 4x4 matrix attribute takes four consecutive vec4 slots, one per column. The offset counts
    // bytes: for first = 3 and column 2 it is 3 * 64 + 2 * 16 = 224. The pointers are stored in
    // the vertex array bound at the moment, so the caller binds the mesh's array first and calls
    // this again before each draw that starts at another instance.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(shaders::InstanceModel + i);
        glVertexAttribPointer(shaders::InstanceModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(size_t(first) * sizeof(Mat4) + i * sizeof(float) * 4));
        // Moves on once per instance instead of once per vertex.
        glVertexAttribDivisor(shaders::InstanceModel + i, 1);
    }
}

const RenderEnvironment& environment(const RenderEnvironment& defaults)
{
    // Returns a reference into the live component, not a copy, so edits to the settings show in
    // the next frame.
    RenderSettings* s = RenderSettings::active();
    return s ? static_cast<const RenderEnvironment&>(*s) : defaults;
}

uint64_t groupKey(const void* a, const void* b, uint32_t c, bool d)
{
    // Mixes the values one after another, so the same value in another position gives another key.
    // Pointers are part of the key, so it means something only while those objects exist; the maps
    // are cleared before each pass.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(uint64_t(reinterpret_cast<uintptr_t>(a)));
    mix(uint64_t(reinterpret_cast<uintptr_t>(b)));
    mix(c);
    mix(d);
    return h;
}

} // namespace

void Renderer::render()
{
    auto t0 = std::chrono::steady_clock::now();
    // Counters start from zero for each frame, and the passes below add to them.
    stats_ = {};
    impl_->frame(*this);
    // Read before present(), so time spent waiting for the display is not counted.
    stats_.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    window_.present();
}

void Renderer::Impl::frame(Renderer& R)
{
    // Has to advance before any posedMesh call, or skinned meshes would keep last frame's pose.
    ++frameNumber;
    int w = R.window_.drawableWidth(), h = R.window_.drawableHeight();
    Camera::setScreenSize(w, h);
    bool drawable = w > 0 && h > 0 && !R.window_.inBackground();
    if (!drawable || !R.ok_) {
        // A window with no area or in the background gets no GL calls at all. When the window is
        // drawable but the programs failed, a black clear still gives it defined contents.
        if (drawable) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, w, h);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // The queued UI is dropped even without drawing; otherwise it would pile up for as long as
        // the window stays hidden. Captures are left queued.
        uiVerts.clear();
        uiIndices.clear();
        uiCommands.clear();
        return;
    }
    // Both the shadow pass and the views read the batches, so they have to be up to date before
    // either runs.
    R.batcher_.refresh();
    const RenderEnvironment& env = environment(R.defaults_);
    Camera* screen = Camera::screenCamera();
    // Runs before any view: it fills the light values the views upload and renders the shadow map
    // they sample. The map is fitted to the screen camera, and render-target cameras use that same
    // map.
    prepareLight(R, env, screen);

    // Render-target cameras first (lowest depth first), so the screen can show their pictures this frame.
    std::vector<Camera*> targets;
    for (Camera* c : Camera::live())
        if (c->targetTexture && c->targetTexture->isRenderTarget()) targets.push_back(c);
    // Depth order lets a later target show the picture of an earlier one within the same frame.
    std::sort(targets.begin(), targets.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : targets) {
        GLuint fbo = c->targetTexture->glFramebuffer();
        // A target without a framebuffer is skipped, since drawing to framebuffer 0 would land on
        // the screen.
        if (fbo) renderView(R, *c, fbo, c->targetTexture->width(), c->targetTexture->height(), true, false);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    if (screen) {
        renderView(R, *screen, 0, w, h, false, true);
    } else {
        // A clear obeys the depth mask, so writing must be on for the depth buffer to be reset.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Iterates over a copy, so a callback may add or remove overlays without upsetting the loop;
    // such changes count from the next frame. Callbacks run before uiPass, so what they queue with
    // drawUi appears in this frame.
    for (auto& [id, fn] : std::vector(overlays)) fn(R);
    uiPass(R, w, h);
    // Comes after the UI, so captures include it, and before present(), while the back buffer
    // still holds this frame.
    finishCaptures(w, h);
    gpu::checkErrors("frame");
}

void Renderer::Impl::prepareLight(Renderer& R, const RenderEnvironment& env, Camera* screen)
{
    FrameLight& L = light;
    // Starts from defaults so that nothing survives from the last frame, such as shadows of a sun
    // that has since been switched off or an old point-light count.
    L = FrameLight{};
    // A negative intensity would subtract light, so it counts as zero.
    float ai = std::max(env.ambientIntensity, 0.0f);
    L.ambientSky = linear(env.ambientSkyColor) * ai;
    L.ambientEquator = linear(env.ambientEquatorColor) * ai;
    L.ambientGround = linear(env.ambientGroundColor) * ai;
    if (env.fog) {
        // The enum value goes to the shader as a float: 1 linear, 2 exponential, 3 exponential
        // squared. With fog off, the 0 from the reset stays.
        L.fog[0] = float(int(env.fogMode));
        L.fog[1] = env.fogStartDistance;
        L.fog[2] = env.fogEndDistance;
        L.fog[3] = env.fogDensity;
    }
    L.fogColor = linear(env.fogColor);
    L.zenith = linear(env.skyColor);
    L.horizon = linear(env.horizonColor);
    L.ground = linear(env.ambientGroundColor) * 0.8f;
    L.haze = env.fog ? 1.0f : 0.0f;

    Light* sun = Light::sun();
    if (sun) {
        // The light's forward is the way its rays travel; shading wants the way back to the light.
        L.sunDir = -(sun->transform().forward().normalized());
        L.sunColor = linear(sun->color) * std::max(sun->intensity, 0.0f);
        // Without a screen camera there is no view to fit the map to, and at zero strength the
        // pass would change nothing, so both cases skip it.
        if (R.options_.shadows && sun->shadows != LightShadows::None && screen && sun->shadowStrength > 0) {
            shadowPass(R, env, *screen, *sun);
            L.softShadows = sun->shadows == LightShadows::Soft;
        }
    }

    // The strongest point lights around the screen camera.
    if (screen) {
        Vec3 cp = screen->transform().position();
        std::vector<std::pair<float, Light*>> pts;
        for (Light* l : Light::live()) {
            // Besides leaving out lights without effect, this keeps the divisor below above zero.
            if (l->type != LightType::Point || l->intensity <= 0 || l->range <= 0) continue;
            float d = distance(l->transform().position(), cp);
            // Lower is better. A light 10 away with range 5 and intensity 2 scores 1, and beats
            // one 6 away with range 3 and intensity 1, which scores 2.
            pts.emplace_back(d / (l->range * l->intensity), l);
        }
        std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.first < b.first; });
        // Four is what pointPos and pointColor have room for: 16 floats at four per light. Lights
        // beyond that are left out for the whole frame.
        for (size_t i = 0; i < pts.size() && i < 4; ++i) {
            Light* l = pts[i].second;
            Vec3 p = l->transform().position();
            Vec3 c = linear(l->color) * l->intensity;
            float* pp = &L.pointPos[i * 4];
            float* pc = &L.pointColor[i * 4];
            pp[0] = p.x, pp[1] = p.y, pp[2] = p.z, pp[3] = l->range;
            pc[0] = c.x, pc[1] = c.y, pc[2] = c.z, pc[3] = 1;
            L.pointCount = int(i + 1);
        }
    }
}

void Renderer::Impl::ensureShadowMap(int size)
{
    // The map is kept from frame to frame and remade only when its size changes.
    if (shadowTex && shadowSize == size) return;
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    shadowSize = size;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With a comparison mode, the shader gets the result of a depth test instead of a raw depth.
    // Linear filtering then blends neighbouring test results, which softens the shadow edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reading are both turned off to match.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logError("renderer: the shadow map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::shadowPass(Renderer& R, const RenderEnvironment& env, Camera& cam, Light& sun)
{
    int size = std::clamp(R.options_.shadowMapSize, 256, 8192);
    ensureShadowMap(size);

    // A sphere around the part of the view that gets shadows; its size does not change as the camera turns,
    // and its centre moves in whole texels, so shadow edges stay still.
    const Transform& ct = cam.transform();
    float n = std::max(cam.nearClip, 0.01f);
    // The reach never exceeds the camera's far plane: a shadowDistance of 90 with farClip 60 gives
    // 60. It is also at least one unit beyond the near plane, unless the far plane is closer, so
    // the slice has some depth.
    float f = std::min(std::max(env.shadowDistance, n + 1.0f), cam.farClip);
    Vec3 corners[8];
    {
        float th, tw;
        if (cam.orthographic) {
            th = cam.orthographicSize;
            tw = th * cam.aspect();
        } else {
            // Half height of the view at distance 1. Multiplying by z gives the half height there:
            // at 60 degrees this is 0.577, so 5.77 at z = 10. Orthographic views keep the same
            // size at every depth, so their corners are not scaled by z.
            th = std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
            tw = th * cam.aspect();
        }
        int k = 0;
        for (float z : {n, f})
            for (float sy : {-1.0f, 1.0f})
                for (float sx : {-1.0f, 1.0f}) {
                    Vec3 local = cam.orthographic ? Vec3{sx * tw, sy * th, z} : Vec3{sx * tw * z, sy * th * z, z};
                    corners[k++] = ct.position() + ct.rotation() * local;
                }
    }
    Vec3 centre{};
    // The mean of the eight corners lies on the view axis, which keeps the sphere tied to the
    // view's shape and not to its direction.
    for (Vec3 c : corners) centre += c / 8.0f;
    float radius = 0;
    for (Vec3 c : corners) radius = std::max(radius, distance(c, centre));
    // Rounding up to a whole unit absorbs small float differences between frames. Without it the
    // texel size would vary slightly and spoil the snapping below.
    radius = std::ceil(radius);

    Vec3 fwd = sun.transform().forward().normalized();
    // Looking almost straight up or down, the direction is nearly parallel to the world's up axis
    // and would leave the rotation undefined, so another axis serves as the hint.
    Vec3 upHint = std::fabs(fwd.y) > 0.99f ? Vec3::forward() : Vec3::up();
    // The light's view sits at the world origin and only rotates. The texel grid is therefore
    // fixed in the world as long as the sun does not turn.
    Mat4 lightView = Mat4::view({}, Quat::lookRotation(fwd, upHint));
    Vec3 c = lightView.transformPoint(centre);
    // World size of one shadow texel: a radius of 100 on a 2048 map gives 200 / 2048 = 0.098.
    // Flooring x and y to multiples of it makes the map move in whole texels.
    float texel = 2 * radius / float(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float behind = 150; // tall buildings behind the view still cast into it
    // Depth along the light's rays is stretched on the side facing the sun. zn may be negative,
    // which an orthographic projection allows.
    float zn = c.z - radius - behind, zf = c.z + radius;
    Mat4 lightProj = Mat4::orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius, zn, zf);
    Mat4 lightVP = lightProj * lightView;
    // Maps clip space -1..1 to the 0..1 range of texture coordinates and depth. The scale applies
    // first: -1 becomes -0.5, then 0.
    Mat4 bias = Mat4::translation({0.5f, 0.5f, 0.5f}) * Mat4::scaling({0.5f, 0.5f, 0.5f});

    FrameLight& L = light;
    L.shadows = true;
    L.shadowMatrix = bias * lightVP;
    L.shadowParams[0] = std::clamp(sun.shadowStrength, 0.0f, 1.0f);
    L.shadowParams[1] = 1.0f / float(size);
    // The light's bias is given in texels. It is turned into world units and then divided by the
    // depth range: bias 1, texel 0.098 and a range of 2 * 100 + 150 = 350 give about 0.00028. The
    // normal bias below stays in world units.
    L.shadowParams[2] = std::max(sun.shadowBias, 0.0f) * texel / (zf - zn);
    L.shadowParams[3] = std::max(sun.shadowNormalBias, 0.0f) * texel;
    // The last fifth of the range fades out: with f = 90, from 72 to 90. This hides the edge of
    // the shadowed area.
    L.shadowFade[0] = f * 0.8f;
    L.shadowFade[1] = f;

    Plane planes[6];
    // Casters are tested against the light's box rather than the camera's view, because an object
    // off screen can still throw a shadow into the picture.
    frustumPlanes(lightVP, planes);

    // Casters, grouped by mesh and sub-mesh (the material does not matter for depth).
    groups.clear();
    groupIndex.clear();
    instances.clear();
    instances.push_back(Mat4::identity());
    auto addCaster = [&](Mesh* mesh, uint32_t start, uint32_t count, const Mat4& m) {
        // The key uses the mesh and the sub-mesh's first index, so objects with different
        // materials still share a draw. The first caster creates the group, and later ones only
        // add their matrix.
        uint64_t key = groupKey(mesh, nullptr, start, false);
        auto it = groupIndex.find(key);
        if (it == groupIndex.end()) {
            it = groupIndex.emplace(key, groups.size()).first;
            groups.push_back({mesh, nullptr, start, count, true, {}, 0});
        }
        groups[it->second].instances.push_back(m);
    };
    for (MeshRenderer* r : MeshRenderer::live()) {
        // The camera's culling mask is not consulted here, so an object on a hidden layer still
        // casts. Batched renderers are drawn from their batch further down.
        if (!r->castShadows || !r->mesh || r->batched()) continue;
        Mesh* mesh = r->mesh.get();
        Mat4 m = r->transform().localToWorld();
        Bounds wb = r->worldBounds();
        if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            mesh = sk->posedMesh(frameNumber).get();
            // posedMesh returns the component's own mesh when there is nothing to skin, and then
            // the object's matrix still applies. Any other pointer means vertices already in world
            // space, so the matrix becomes the identity and the box comes from the posed mesh.
            if (mesh != r->mesh.get()) {
                m = Mat4::identity();
                wb = mesh->bounds();
            }
        }
        if (!boxVisible(wb, planes)) continue;
        for (size_t s = 0; s < mesh->submeshCount(); ++s) {
            // Transparent surfaces cast no shadow, as a depth map can only record full blocking.
            if (r->materialFor(s)->blended()) continue;
            SubMesh sm = mesh->data().submesh(s);
            if (sm.count) addCaster(mesh, sm.start, sm.count, m);
        }
    }
    for (auto& g : groups) {
        // Joins the groups' matrices into one array and notes where each group starts, so a single
        // upload serves the whole pass.
        g.firstInstance = uint32_t(instances.size());
        instances.insert(instances.end(), g.instances.begin(), g.instances.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Mat4)), instances.data(), GL_STREAM_DRAW);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    // Needed before the clear, which leaves the depth buffer alone while writes are masked.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise throughout the renderer, except in vertically flipped views.
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadow.viewProj, 1, GL_FALSE, lightVP.data());
    for (auto& g : groups) {
        GLuint vao = g.mesh->glVertexArray();
        // Without a vertex array there is nothing to draw from, so the group is skipped and not
        // counted.
        if (!vao) continue;
        glBindVertexArray(vao);
        bindInstances(instanceBuffer, g.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(g.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(g.indexStart) * 4), GLsizei(g.instances.size()));
        ++R.stats_.drawCalls;
        ++R.stats_.shadowDrawCalls;
    }
    for (const StaticBatch& b : R.batcher_.batches()) {
        if (!b.anyShown || !b.data->castShadows || !boxVisible(b.data->bounds, planes)) continue;
        GLuint vao = b.data->mesh->glVertexArray();
        if (!vao) continue;
        glBindVertexArray(vao);
        // Batch vertices are in world space already, so the identity in slot 0 is their matrix.
        bindInstances(instanceBuffer, 0);
        // One batch can need several draws when hidden members split its indices into separate
        // ranges.
        for (const SubMesh& r : b.drawRanges) {
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(size_t(r.start) * 4), 1);
            ++R.stats_.drawCalls;
            ++R.stats_.shadowDrawCalls;
        }
    }
    // Left on, the offset would shift the depths of the camera views that follow.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::applyView(Program& p)
{
    // The program must be current, because glUniform calls act on the bound program. Light values
    // are covered by the same stamp: they change once per frame, before its views take their new
    // stamps.
    if (p.viewStamp == view.stamp) return;
    p.viewStamp = view.stamp;
    const FrameLight& L = light;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProj.data());
    uniform3(p.cameraPos, view.cameraPos);
    uniform3(p.sunDir, L.sunDir);
    uniform3(p.sunColor, L.sunColor);
    uniform3(p.ambientSky, L.ambientSky);
    uniform3(p.ambientEquator, L.ambientEquator);
    uniform3(p.ambientGround, L.ambientGround);
    if (p.fog >= 0) glUniform4fv(p.fog, 1, L.fog);
    uniform3(p.fogColor, L.fogColor);
    if (p.shadowMatrix >= 0) glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, L.shadowMatrix.data());
    if (p.shadowParams >= 0) {
        // With no shadow map this frame, strength 0 goes along with the dummy texture that
        // renderView binds.
        float sp[4] = {L.shadows ? L.shadowParams[0] : 0.0f, L.shadowParams[1], L.shadowParams[2], L.shadowParams[3]};
        glUniform4fv(p.shadowParams, 1, sp);
    }
    if (p.pointCount >= 0) {
        glUniform1i(p.pointCount, L.pointCount);
        glUniform4fv(p.pointPos, 4, L.pointPos);
        glUniform4fv(p.pointColor, 4, L.pointColor);
    }
}

void Renderer::Impl::useMaterial(Program& p, const Material& m, bool receiveShadows)
{
    glActiveTexture(GL_TEXTURE0);
    Texture* t = m.mainTexture() ? m.mainTexture().get() : Texture::white().get();
    GLuint id = t->glTexture();
    // Falls back to white both when the material has no texture and when the texture has no GL
    // object, so the material's colour still shows.
    glBindTexture(GL_TEXTURE_2D, id ? id : Texture::white()->glTexture());
    Vec3 c = linear(m.color());
    if (p.color >= 0) glUniform4f(p.color, c.x, c.y, c.z, m.color().a);
    uniform3(p.emission, linear(m.emission()));
    // Scale goes in the first two components, offset in the last two.
    if (p.tiling >= 0) glUniform4f(p.tiling, m.tiling().x, m.tiling().y, m.offset().x, m.offset().y);
    if (p.surface >= 0) glUniform2f(p.surface, m.smoothness(), m.doubleSided() ? 1.0f : 0.0f);
    // Partly a per-frame value, but sent here because the last component says whether this
    // renderer receives shadows, which can change from one draw to the next.
    if (p.shadowFade >= 0)
        glUniform4f(p.shadowFade, light.shadowFade[0], light.shadowFade[1], light.softShadows ? 1.0f : 0.0f,
                    receiveShadows ? 1.0f : 0.0f);
    if (p.additive >= 0) glUniform1f(p.additive, m.shader() == ShaderKind::Additive ? 1.0f : 0.0f);
    // Both branches set the state, since the previous draw may have left culling either way.
    if (m.doubleSided())
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void Renderer::Impl::collect(Renderer& R, Camera& cam, const Plane planes[6], bool isScreen)
{
    // These lists were last used by the shadow pass or by another view, whose draws have been
    // issued by now.
    groups.clear();
    groupIndex.clear();
    blended.clear();
    fxVerts.clear();
    fxIndices.clear();
    instances.clear();
    // Must be the first entry: static batches and effects refer to it as instance 0.
    instances.push_back(Mat4::identity());
    Vec3 camPos = cam.transform().position();
    Vec3 camFwd = cam.transform().forward();
    LayerMask mask = cam.cullingMask;

    for (MeshRenderer* r : MeshRenderer::live()) {
        // Batched renderers are left to the static batches in renderView. The layer test is per
        // camera, so two views in one frame can show different objects.
        if (!r->mesh || r->batched() || !mask.contains(r->gameObject().layer())) continue;
        Mesh* mesh = r->mesh.get();
        Mat4 m = r->transform().localToWorld();
        Bounds wb = r->worldBounds();
        if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            mesh = sk->posedMesh(frameNumber).get();
            if (mesh != r->mesh.get()) {
                m = Mat4::identity(); // posed vertices are already in world space
                wb = mesh->bounds();
            }
        }
        if (!boxVisible(wb, planes)) {
            // Only the screen camera counts towards these figures; extra render-target views would
            // count the same renderer several times.
            if (isScreen) ++R.stats_.culledRenderers;
            continue;
        }
        if (isScreen) ++R.stats_.visibleRenderers;
        for (size_t s = 0; s < mesh->submeshCount(); ++s) {
            SubMesh sm = mesh->data().submesh(s);
            if (!sm.count) continue;
            const Material* mat = r->materialFor(s).get();
            if (mat->blended()) {
                // Transparent meshes are placed by the centre of their box, which represents a
                // large or off-centre mesh better than its pivot. All blended sub-meshes of one
                // renderer get the same distance and keep their order.
                BlendItem b{BlendItem::MeshItem, dot(wb.center() - camPos, camFwd)};
                b.mesh = mesh;
                b.material = mat;
                b.indexStart = sm.start;
                b.indexCount = sm.count;
                // Taken before the push, so it is the index the matrix is about to get. Blended
                // items are not grouped, because instancing would fix their order relative to
                // other items.
                b.instance = uint32_t(instances.size());
                b.receiveShadows = r->receiveShadows;
                instances.push_back(m);
                blended.push_back(b);
                continue;
            }
            // Receiving shadows is a uniform, constant within a draw, so renderers that differ in
            // it need separate groups.
            uint64_t key = groupKey(mesh, mat, sm.start, r->receiveShadows);
            auto it = groupIndex.find(key);
            if (it == groupIndex.end()) {
                it = groupIndex.emplace(key, groups.size()).first;
                groups.push_back({mesh, mat, sm.start, sm.count, r->receiveShadows, {}, 0});
            }
            groups[it->second].instances.push_back(m);
        }
    }
    // Opaque groups: lit before unlit, then by material and mesh so state changes are few.
    std::sort(groups.begin(), groups.end(), [](const OpaqueGroup& a, const OpaqueGroup& b) {
        if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
        // Comparing addresses only brings equal materials together; the resulting order carries no
        // meaning and can differ between runs.
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
    for (auto& g : groups) {
        // Near to far inside each instanced draw, so hidden surfaces fail the depth test before they are shaded.
        auto depth = [&](const Mat4& m) {
            // Column 3 is the object's position; its offset from the camera, projected on the
            // forward axis, is the depth.
            return (m.m[3][0] - camPos.x) * camFwd.x + (m.m[3][1] - camPos.y) * camFwd.y +
                   (m.m[3][2] - camPos.z) * camFwd.z;
        };
        if (g.instances.size() > 1)
            std::sort(g.instances.begin(), g.instances.end(),
                      [&](const Mat4& a, const Mat4& b) { return depth(a) < depth(b); });
        // Blended matrices are already in the array, so groups start after them. Nothing may be
        // inserted before this point later, or the recorded indices would shift.
        g.firstInstance = uint32_t(instances.size());
        instances.insert(instances.end(), g.instances.begin(), g.instances.end());
    }

    double now = Time::time();
    for (ParticleSystem* ps : ParticleSystem::live()) {
        if (ps->particles().empty() || !mask.contains(ps->gameObject().layer())) continue;
        // The builder appends to fxIndices, so the growth from here is the range this system
        // draws.
        uint32_t first = uint32_t(fxIndices.size());
        buildParticles(*ps, camPos);
        uint32_t count = uint32_t(fxIndices.size()) - first;
        if (!count) continue;
        if (isScreen) R.stats_.particles += ps->particleCount();
        const Material* mat = ps->material ? ps->material.get() : nullptr;
        // The whole system is sorted as one item by its object's position; the particles inside it
        // are ordered separately in buildParticles.
        BlendItem b{BlendItem::Fx, dot(ps->transform().position() - camPos, camFwd)};
        b.material = mat;
        b.indexStart = first;
        b.indexCount = count;
        b.additive = mat && mat->shader() == ShaderKind::Additive;
        b.particles = true;
        blended.push_back(b);
    }
    for (TrailRenderer* tr : TrailRenderer::live()) {
        if (tr->points().empty() || !mask.contains(tr->gameObject().layer())) continue;
        uint32_t first = uint32_t(fxIndices.size());
        buildTrail(*tr, camPos, now);
        uint32_t count = uint32_t(fxIndices.size()) - first;
        if (!count) continue;
        const Material* mat = tr->material ? tr->material.get() : nullptr;
        BlendItem b{BlendItem::Fx, dot(tr->transform().position() - camPos, camFwd)};
        b.material = mat;
        b.indexStart = first;
        b.indexCount = count;
        b.additive = mat && mat->shader() == ShaderKind::Additive;
        blended.push_back(b);
    }
    // Far to near, so that nearer surfaces blend over farther ones. Stability keeps ties in the
    // order they were gathered, meshes, then particles, then trails, and so avoids flicker between
    // frames.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const BlendItem& a, const BlendItem& b) { return a.distance > b.distance; });
}

void Renderer::Impl::buildParticles(ParticleSystem& ps, Vec3 camPos)
{
    const auto& parts = ps.particles();
    bool local = ps.simulationSpace == SimulationSpace::Local;
    const Mat4& world = ps.transform().localToWorld();
    // Particles are square, so one scale factor has to do; the x axis supplies it. World-space
    // particles ignore the object's scale.
    float scaleOfObject = local ? ps.transform().lossyScale().x : 1.0f;
    const ViewState& v = view;
    bool additive = ps.material && ps.material->shader() == ShaderKind::Additive;

    order.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        Vec3 p = local ? world.transformPoint(parts[i].position) : parts[i].position;
        // The pair carries the index, so the particles themselves are not moved by the sort.
        order.emplace_back(dot(p - camPos, v.cameraForward), i);
    }
    // Blended particles read right only far to near; added light does not care.
    if (!additive)
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    auto byte = [](float x) { return uint8_t(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    for (auto& [depth, i] : order) {
        const ParticleSystem::Particle& pt = parts[i];
        // 0 at birth and 1 at the end of life; the size curve and the colour gradient are both
        // read at this point.
        float life = pt.age / pt.lifetime;
        Vec3 p = local ? world.transformPoint(pt.position) : pt.position;
        // Half the edge length, since the corners are set out from the centre. Size 2 with a curve
        // value of 0.5 and scale 1 gives 0.5, a quad one unit wide.
        float size = pt.size * evaluateCurve(ps.sizeOverLifetime, life) * scaleOfObject * 0.5f;
        Color c = ps.startColor;
        Color k = evaluateGradient(ps.colorOverLifetime, life);
        c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
        float cs = std::cos(pt.rotation), sn = std::sin(pt.rotation);
        // Turns the camera's right and up axes by the particle's own rotation. Built from camera
        // axes, the quad stays parallel to the screen from any angle, which is why these vertices
        // must be rebuilt for each view.
        Vec3 right = (v.cameraRight * cs + v.cameraUp * sn) * size;
        Vec3 up = (v.cameraUp * cs - v.cameraRight * sn) * size;
        uint32_t base = uint32_t(fxVerts.size());
        Vec3 corners[4] = {p - right - up, p - right + up, p + right + up, p + right - up};
        const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        Vec3 n = -v.cameraForward;
        for (int k2 = 0; k2 < 4; ++k2)
            fxVerts.push_back({{corners[k2].x, corners[k2].y, corners[k2].z},
                               {n.x, n.y, n.z},
                               {uvs[k2][0], uvs[k2][1]},
                               {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}});
        // Two triangles share the diagonal from the first corner to the third. Corners run lower
        // left, upper left, upper right, lower right.
        fxIndices.insert(fxIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void Renderer::Impl::buildTrail(TrailRenderer& tr, Vec3 camPos, double now)
{
    std::vector<Vec3> pts;
    std::vector<float> ages;
    const auto& src = tr.points();
    // A trail time of zero would divide by zero below, so a millisecond is the least.
    float len = std::max(tr.time, 1e-3f);
    for (const auto& p : src) {
        pts.push_back(p.position);
        // 0 for a point just added, 1 for one at the end of the trail's time; width and colour are
        // looked up by this value.
        ages.push_back(std::clamp(float(now - p.time) / len, 0.0f, 1.0f));
    }
    // The head follows the object between added points.
    if (tr.emitting) {
        Vec3 head = tr.transform().position();
        // A head that coincides with the last point would add a segment of no length, which has no
        // direction to build a ribbon from.
        if (pts.empty() || distance(pts.back(), head) > 1e-4f) {
            pts.push_back(head);
            ages.push_back(0);
        }
    }
    // One point makes no segment. Nothing has been appended yet, so collect sees a count of zero
    // and skips the trail.
    if (pts.size() < 2) return;
    auto byte = [](float x) { return uint8_t(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    uint32_t base = uint32_t(fxVerts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // The direction at a point runs from the point before to the one after, which smooths the
        // bends. At the ends the missing neighbour is replaced by the point itself.
        Vec3 a = pts[i > 0 ? i - 1 : 0], b = pts[std::min(i + 1, pts.size() - 1)];
        Vec3 along = (b - a).normalized();
        // Perpendicular to both the path and the line of sight, so the ribbon shows its full width
        // to the camera.
        Vec3 side = cross(along, (camPos - pts[i]).normalized()).normalized();
        float hw = tr.widthAt(ages[i]) * 0.5f;
        Color c = tr.colorAt(ages[i]);
        Vec3 n = (camPos - pts[i]).normalized();
        for (int s = 0; s < 2; ++s) {
            Vec3 p = pts[i] + side * (s == 0 ? -hw : hw);
            // Two vertices per point, one on each edge. The texture runs along the trail by age
            // and across it from 0 to 1.
            fxVerts.push_back(
                {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {ages[i], float(s)}, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}});
        }
    }
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        // Each segment joins two neighbouring pairs. With base 0 and i = 1, a is 2 and the
        // triangles are 2, 3, 5 and 2, 5, 4.
        uint32_t a = base + i * 2;
        fxIndices.insert(fxIndices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

void Renderer::Impl::drawSky(Renderer& R, const Mat4& viewProj)
{
    glUseProgram(sky.id);
    // Lets the shader turn a screen position back into a direction in the world. The caller passes
    // the matrix it drew with, including any flip.
    Mat4 inv = viewProj.inverse();
    glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, inv.data());
    uniform3(sky.zenith, light.zenith);
    uniform3(sky.horizon, light.horizon);
    uniform3(sky.ground, light.ground);
    uniform3(sky.sunDir, light.sunDir);
    uniform3(sky.sunColor, light.sunColor);
    uniform3(sky.fogColor, light.fogColor);
    if (sky.haze >= 0) glUniform1f(sky.haze, light.haze);
    // The sky leaves the depth buffer as the scene wrote it, so the blended items drawn later are
    // tested against real surfaces only.
    glDepthMask(GL_FALSE);
    // With a plain less-than test, a sky lying at the cleared far depth would fail everywhere.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // No vertex attributes are set up, but a core-profile context still wants a vertex array bound
    // for a draw.
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++R.stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::renderView(Renderer& R, Camera& cam, GLuint fbo, int width, int height, bool flipY, bool isScreen)
{
    ++R.stats_.cameras;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    // Clears obey the write masks, so depth and colour writing are restored before clearing.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLbitfield clear = 0;
    switch (cam.clearFlags) {
    case CameraClear::Skybox: {
        Vec3 h = light.horizon;
        // light.horizon is linear, while the clear colour is written as it stands, so it is
        // encoded back with the inverse power.
        glClearColor(std::pow(h.x, 1 / 2.2f), std::pow(h.y, 1 / 2.2f), std::pow(h.z, 1 / 2.2f), 1);
        clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        break;
    }
    case CameraClear::SolidColor:
        glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
        clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        break;
    // Keeps the colours already in the target and resets only depth, so this camera draws on top
    // of the earlier picture.
    case CameraClear::Depth:
        clear = GL_DEPTH_BUFFER_BIT;
        break;
    case CameraClear::Nothing:
        break;
    }
    if (clear) glClear(clear);

    Mat4 viewM = cam.viewMatrix();
    Mat4 proj = cam.projectionMatrix();
    // A render target is sampled with its first row at the top, so it is drawn upside down in GL's terms; the
    // flip mirrors the winding too.
    if (flipY) proj = Mat4::scaling({1, -1, 1}) * proj;
    // Includes the flip, so culling, drawing and the sky all work with the same matrix.
    Mat4 vp = proj * viewM;
    view.viewProj = vp;
    view.cameraPos = cam.transform().position();
    Quat rot = cam.transform().rotation();
    view.cameraRight = rot * Vec3::right();
    view.cameraUp = rot * Vec3::up();
    view.cameraForward = rot * Vec3::forward();
    // A new stamp makes each program reload the view values at its first use in this view. It has
    // to follow the changes to `view` and come before any draw.
    view.stamp = ++viewCounter;

    Plane planes[6];
    frustumPlanes(vp, planes);
    collect(R, cam, planes, isScreen);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Comes after collect, which fixes the matrices and their offsets. Replacing the whole store
    // lets the driver hand out fresh memory instead of waiting for draws that still read the old
    // one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Mat4)), instances.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glFrontFace(flipY ? GL_CCW : GL_CW);
    glActiveTexture(GL_TEXTURE1);
    // Stays bound on unit 1 for the whole view, because materials touch unit 0 only.
    glBindTexture(GL_TEXTURE_2D, light.shadows ? shadowTex : dummyShadowTex);

    Program* current = nullptr;
    auto use = [&](Program& p) {
        if (current != &p) {
            glUseProgram(p.id);
            current = &p;
        }
        applyView(p);
    };
    const Material* lastMat = nullptr;
    bool lastReceive = true;
    for (auto& g : groups) {
        Program& p = g.material->shader() == ShaderKind::Unlit ? unlit : lit;
        GLuint vao = g.mesh->glVertexArray();
        if (!vao) continue;
        // Must be read before use(p) updates `current`. Uniforms belong to a program, so after a
        // switch the material has to be sent again even if it is the one used last.
        bool switched = current != &p;
        use(p);
        if (switched || g.material != lastMat || g.receiveShadows != lastReceive)
            useMaterial(p, *g.material, g.receiveShadows);
        lastMat = g.material;
        lastReceive = g.receiveShadows;
        glBindVertexArray(vao);
        bindInstances(instanceBuffer, g.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(g.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(g.indexStart) * 4), GLsizei(g.instances.size()));
        ++R.stats_.drawCalls;
        // Index count over three, times the copies: 36 indices in 10 instances make 120 triangles.
        R.stats_.triangles += int(g.indexCount / 3 * g.instances.size());
    }
    for (const StaticBatch& b : R.batcher_.batches()) {
        // Layer, material and shadow reception come from the batch as a whole, so one test and one
        // material upload cover its members.
        if (!b.anyShown || !cam.cullingMask.contains(b.data->layer) || !boxVisible(b.data->bounds, planes)) continue;
        const Material& mat = *b.data->material;
        Program& p = mat.shader() == ShaderKind::Unlit ? unlit : lit;
        GLuint vao = b.data->mesh->glVertexArray();
        if (!vao) continue;
        use(p);
        useMaterial(p, mat, b.data->receiveShadows);
        lastMat = nullptr;
        glBindVertexArray(vao);
        bindInstances(instanceBuffer, 0);
        if (isScreen) ++R.stats_.staticBatches;
        for (const SubMesh& r : b.drawRanges) {
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(size_t(r.start) * 4), 1);
            ++R.stats_.drawCalls;
            R.stats_.triangles += int(r.count / 3);
        }
    }

    // Drawn after the opaque surfaces, so the depth test discards the sky behind them before it is
    // shaded, and before the blended items, which need it as their background.
    if (cam.clearFlags == CameraClear::Skybox) {
        drawSky(R, vp);
        // drawSky bound its own program without going through use(), so the record of the current
        // program no longer holds.
        current = nullptr;
    }

    if (!blended.empty()) {
        // The list may hold only transparent meshes, which need no effect buffers.
        if (!fxVerts.empty()) {
            glBindVertexArray(fxVao);
            glBindBuffer(GL_ARRAY_BUFFER, fxVbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(fxVerts.size() * sizeof(GpuVertex)), fxVerts.data(),
                         GL_STREAM_DRAW);
            // fxVao is bound here, so this binding and the upload belong to the effects' own
            // vertex array.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fxIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(fxIndices.size() * 4), fxIndices.data(), GL_STREAM_DRAW);
        }
        glEnable(GL_BLEND);
        // Blended surfaces are tested against depth but do not write it; otherwise a nearer one
        // could hide another drawn later where both should show.
        glDepthMask(GL_FALSE);
        for (const BlendItem& b : blended) {
            if (b.kind == BlendItem::MeshItem) {
                bool add = b.material->shader() == ShaderKind::Additive;
                Program& p = add ? unlit : lit;
                GLuint vao = b.mesh->glVertexArray();
                if (!vao) continue;
                use(p);
                useMaterial(p, *b.material, b.receiveShadows);
                // Additive adds light and keeps what is behind it. The other case blends colour as
                // usual but accumulates alpha separately: half-transparent over an opaque pixel
                // leaves 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75 and make a
                // render target partly see-through.
                if (add)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glBindVertexArray(vao);
                bindInstances(instanceBuffer, b.instance);
                glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                                        reinterpret_cast<void*>(size_t(b.indexStart) * 4), 1);
            } else {
                use(unlit);
                // Made at the first effect that lacks a material and then shared for the life of
                // the program.
                static const std::shared_ptr<Material> fxDefault =
                    Material::create("builtin:effect", ShaderKind::Unlit);
                const Material& m = b.material ? *b.material : *fxDefault;
                useMaterial(unlit, m, false);
                // Replaces the white texture that useMaterial has just bound, so it has to come
                // after that call.
                if (b.particles && !m.mainTexture()) {
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, particleTexture->glTexture());
                }
                // These lines also override what useMaterial set: effect texture coordinates are
                // used unscaled, the additive flag comes from the item, and ribbons and quads are
                // visible from both sides whatever the material says.
                if (unlit.tiling >= 0) glUniform4f(unlit.tiling, 1, 1, 0, 0);
                if (unlit.additive >= 0) glUniform1f(unlit.additive, b.additive ? 1.0f : 0.0f);
                glDisable(GL_CULL_FACE);
                if (b.additive)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glBindVertexArray(fxVao);
                bindInstances(instanceBuffer, 0);
                glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                                        reinterpret_cast<void*>(size_t(b.indexStart) * 4), 1);
            }
            ++R.stats_.drawCalls;
            R.stats_.triangles += int(b.indexCount / 3);
        }
        // Later passes and views expect depth writing on and blending off.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // Back to the usual winding in case this view was flipped.
    glFrontFace(GL_CW);
}

void Renderer::Impl::uiPass(Renderer& R, int width, int height)
{
    if (!uiCommands.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        // UI is painted in the order it was queued, each command over the last, so depth plays no
        // part.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui.id);
        // Vertex positions are in pixels; the shader needs the size to convert them.
        glUniform2f(ui.screen, float(width), float(height));
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts.size() * sizeof(OverlayVertex)), uiVerts.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiIndices.size() * 4), uiIndices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const UiCommand& c : uiCommands) {
            Texture* t = c.texture ? c.texture.get() : Texture::white().get();
            GLuint id = t->glTexture();
            glBindTexture(GL_TEXTURE_2D, id);
            // Tells the shader whether the texture's values are sRGB, so it can treat both kinds
            // alike.
            glUniform1f(ui.texSrgb, t->srgb() ? 1.0f : 0.0f);
            if (c.scissor) {
                glEnable(GL_SCISSOR_TEST);
                const ScissorRect& s = *c.scissor;
                // Clip rectangles count from the top, GL from the bottom. In a window 720 high, y
                // = 10 with height 100 becomes 720 - 110 = 610. Negative sizes are an error in GL,
                // so they turn into zero, which clips everything away.
                glScissor(s.x, height - (s.y + s.height), std::max(s.width, 0), std::max(s.height, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(c.firstIndex) * 4));
            ++R.stats_.drawCalls;
            ++R.stats_.uiDrawCalls;
        }
        // The scissor also limits clears, so leaving it on would keep the next frame from clearing
        // the whole window.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }
    // Empties the queue for the next frame but keeps the vectors' memory.
    uiVerts.clear();
    uiIndices.clear();
    uiCommands.clear();
}

void Renderer::Impl::finishCaptures(int width, int height)
{
    // Reading pixels back makes the CPU wait for the GPU, so frames without a request leave at
    // once.
    if (screenshots.empty() && captures.empty()) return;
    PixelImage img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    std::vector<uint8_t> raw(img.rgba.size());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows are packed without padding, which the row size computed below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    size_t row = size_t(width) * 4;
    // GL returns the bottom row first, while images start at the top. With a height of 4, output
    // row 0 comes from raw row 3.
    for (int y = 0; y < height; ++y) std::memcpy(&img.rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    // The callbacks share one image by const reference. It is local to this function, so a
    // callback that wants the pixels later has to copy them.
    for (auto& fn : captures) fn(img);
    captures.clear();
    for (const std::string& path : screenshots) {
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
        // Drops alpha, as what blending left in the window's alpha channel would otherwise make
        // parts of the picture transparent.
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
            rgb[i * 3] = img.rgba[i * 4];
            rgb[i * 3 + 1] = img.rgba[i * 4 + 1];
            rgb[i * 3 + 2] = img.rgba[i * 4 + 2];
        }
        // A file that cannot be written is logged and not tried again; the remaining paths are
        // still processed.
        if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3))
            logInfo("screenshot written: ", path, " (", width, "x", height, ")");
        else
            logError("cannot write the screenshot ", path);
    }
    screenshots.clear();
}

} // namespace mf
