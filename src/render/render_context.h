// RenderContext: owns every OpenGL object of the game and turns the frame's
// sorted sprite list into pixels with one indexed draw call from the single
// 4096x4096 atlas: straight into the window, letterboxed to keep 640x360's
// shape, or into a 640x360 off-screen target that a CRT pass then draws into
// the window. It also holds the atlas allocator that asset loading fills.
//
// Sections of render_context.cpp (search for "[SECTION] <name>"):
//   Shaders                 the sprite and CRT programs: sources, compiling, linking
//   OpenGL helpers          draw targets, object names, clearing a texture
//   View rectangles and hidden sprites
//                           where a sprite lands; sprites under an opaque part of a later one
//   Large images in blocks  their transparent and opaque 16x16 blocks, worked out once
//   One sprite's quad       a name's atlas rectangle (cached), its four vertices
//   Creation                programs, buffers, the atlas texture (on a worker), uploads
//   The frame               the letterbox, the frame's quads, one draw call, the CRT pass
//
// Costs: one vertex upload and one draw call a frame. Quads that would change
// no pixel are left out, since llvmpipe shades every pixel a quad covers. The
// CRT pass costs nine texture reads per window pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ivec2.h"
#include "platform/gl.h"
#include "platform/gl_window.h"
#include "render/sprite.h"
#include "util/arena2d.h"
#include "util/image.h"

namespace tk {

// Sprite vertex: 36 bytes, nine floats, tightly packed.
struct SpriteVertex {
  float x, y, z;        //  0..11 normalised device coordinates before the y flip; z = depth
  float r, g, b, a;     // 12..27 the sprite's colour
  float u, v;           // 28..35 atlas texture coordinates
};
static_assert(sizeof(SpriteVertex) == 36);

// A viewport in window pixels, origin at the bottom-left as OpenGL counts.
struct Viewport {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  friend constexpr bool operator==(Viewport, Viewport) = default;
};

// Atlas rectangles by sprite name, so the vertex build asks the atlas about each
// name once instead of hashing every sprite's text every frame. Inline and
// static names are keyed by their three words (a multiply to hash, three
// compares to match); other long names, which are rare, go to the atlas each
// time. Emptied whenever the
// atlas reports a change.
class SpriteRectCache {
 public:
  // The name's rectangle, or nullptr when the atlas lacks it.
  const Rect* find(const SpriteName& name, const ArenaShelf16& atlas);

 private:
  enum class SlotState : uint8_t { empty, found, missing };
  struct Slot {
    uint64_t words[3];
    Rect rect;
    SlotState state;
  };
  void reset(int bits);
  Slot& slot_for(const uint64_t (&words)[3]);

  std::vector<Slot> slots_;
  int bits_ = 0;
  size_t used_ = 0;
  uint64_t atlas_changes_ = UINT64_MAX;
};

// A sprite's drawn rectangle in view pixels, x0 <= x1 and y0 <= y1 (also for a negative size).
struct ViewRect {
  float x0, y0, x1, y1;
};

// The size a sprite is drawn at: its own, or one sheet cell of its atlas rectangle r.
Vec2 drawn_size(const Sprite& s, const Rect& r);
// Where the sprite is drawn at that size.
ViewRect view_rect(const Sprite& s, Vec2 size);

// A rectangle of an image's texels, [x0, x1) x [y0, y1).
struct TexelRect {
  int32_t x0, y0, x1, y1;
  friend constexpr bool operator==(TexelRect, TexelRect) = default;
};

// A large image cut into 16x16 blocks: the rectangles of blocks that hold a
// visible texel (what drawing the image changes) and of blocks whose texels
// are all opaque (what it hides). A frame-sized overlay is mostly transparent,
// and llvmpipe shades every pixel of a quad, so such an image is drawn as its
// shown rectangles only.
struct ImageBlocks {
  static constexpr int32_t block = 16;
  std::vector<TexelRect> shown;
  std::vector<TexelRect> opaque;
};
ImageBlocks image_blocks(const Image& img);

// Block masks of the atlas's large images, worked out on first use and again
// when an image's pixels are replaced.
class BlockMaskCache {
 public:
  // Images smaller than this are drawn whole.
  static constexpr int64_t min_area = 128 * 128;
  // The image's blocks, or nullptr when it is drawn whole (small, or no pixels kept).
  const ImageBlocks* blocks(std::string_view name, const Rect& r, const ArenaShelf16& atlas);

 private:
  struct Entry {
    const uint8_t* pixels = nullptr;
    size_t size = 0;
    ImageBlocks blocks;
  };
  NameMap<Entry> entries_;
};

// What the last frame drew: the quads handed to OpenGL and the pixels they
// cover inside the target, as a multiple of the target's area (each layer of
// overlap counts again; a software renderer pays for every one).
struct FrameCover {
  size_t quads = 0;
  double covered = 0.0;
};

class RenderContext {
 public:
  static constexpr int32_t atlas_size = 4096;
  static constexpr int32_t view_width = 640;
  static constexpr int32_t view_height = 360;

  // Creates programs, buffers, the cleared atlas and the off-screen target on the
  // current context, logging the driver's strings. Shader and object failures are fatal.
  static RenderContext create(const GlFunctions& gl);
  // Starts a worker that makes the atlas texture (create_atlas_texture) on a
  // context sharing objects with this one; an invalid future when it cannot.
  using AtlasStarter = std::function<std::future<std::optional<GLuint>>()>;
  // The same, but the atlas texture comes from the worker start_atlas starts
  // once the other textures exist (nothing from the worker: it is made here
  // after all). A software renderer spends most of start-up filling the 64 MB
  // texture with zeros; meanwhile uploads only keep their CPU copies, which
  // finish_atlas writes in one go.
  static RenderContext create(const GlFunctions& gl, const AtlasStarter& start_atlas);
  // The atlas texture, 4096x4096 and cleared, made on the calling thread's
  // current context; object failures are fatal. Leaves GL_TEXTURE_2D of the
  // active unit bound to it.
  static GLuint create_atlas_texture(const GlFunctions& gl);
  // A context without OpenGL for headless games and tests: the atlas allocator
  // and the sprite-quad building work, uploads and frames do nothing.
  static RenderContext headless();

  // Draws one frame into the back buffer (the caller swaps): through the
  // off-screen target and the CRT pass when crt is on.
  void render_frame(const SpriteList& sprites, bool crt);
  // Draws quads already built, four vertices each as push_sprite_quad writes
  // them, the way render_frame draws its own; `covered` is the view pixels
  // they cover, reported in last_frame.
  void draw_quads(std::span<const SpriteVertex> vertices, double covered, bool crt);
  // Hands the frame's drawing to the driver without waiting for it: a software
  // renderer then draws while the frame limiter sleeps, not inside the swap.
  void flush();
  // The CRT pass alone: the off-screen target as it stands, into the window's letterbox.
  void draw_crt_pass();
  // Appends four vertices and six indices for one sprite, as drawn into the
  // 640x360 off-screen target. A name the atlas lacks is logged once (name +
  // " not found") and drawn as "null_character"; without that too it is a
  // fatal error.
  void push_sprite_quad(std::vector<SpriteVertex>& vertices, std::vector<uint32_t>& indices, const Sprite& s);
  // Makes every atlas texel transparent black (0, 0, 0, 0) on the GPU: unused
  // atlas space reads back as zero in screenshots and VRAM dumps.
  void clear_atlas();
  // Uploads the image's pixels into the atlas rectangle (rows from the top).
  // While the atlas texture is still being made, nothing is sent: the caller
  // stores the same image under the rectangle's name in `atlas`, and
  // finish_atlas writes it from there.
  void upload(Rect r, const Image& img);
  // Waits for the atlas texture being made (or makes it here when its maker
  // had none) and writes every named rectangle's stored image into it. After
  // it, uploads go straight to the texture. Does nothing when the texture is
  // already there. Only the names' rectangles are written: one a name no
  // longer refers to must be written first (see atlas_pending).
  void finish_atlas();
  // True between create with a worker's atlas and finish_atlas.
  bool atlas_pending() const { return atlas_job_.valid(); }

  // The view pixels the sprite drawn at this size changes, clipped to the
  // 640x360 target: 0 when it lies wholly outside, has no area, is fully
  // transparent or lies outside the depth range.
  static float shown_area(const Sprite& s, Vec2 size);

  // Fits 640x360 into the window at the largest (possibly fractional) scale, centred.
  static Viewport letterbox_viewport(IVec2 window_size);
  // How far, in view pixels, every quad is drawn up and left of its sprite
  // (and its texture drawn in from the cell's far edges by half that), so
  // that a pixel centre on a sprite's edge goes to the sprite below or right
  // of it and no pixel samples past the sprite's own cell: 1/64 of a pixel of
  // the target drawn into (the 640x360 off-screen target with crt, else the
  // window at the letterbox's scale).
  static float quad_nudge(IVec2 window_size, bool crt);

  // The sprite's atlas rectangle, or null_character's for a name the atlas
  // lacks (logged once); an empty one, drawing nothing, without either.
  const Rect& sprite_rect(const Sprite& s);

  bool has_gl() const { return gl_.has_value(); }
  const GlFunctions* gl() const { return gl_ ? &*gl_ : nullptr; }

  ArenaShelf16 atlas;
  // Names already reported missing; never cleared, so each is logged once a run.
  std::unordered_set<std::string> missing_names;
  // The missing names the log names; the ones after them share one line.
  static constexpr size_t named_missing_names = 16;
  // Window size in pixels; kept up to date by the settings and the resize handler.
  IVec2 window_size{view_width, view_height};
  // Filled by render_frame, headless too.
  FrameCover last_frame;

  GLuint sprite_program = 0;
  GLuint crt_program = 0;
  GLuint sprite_vao = 0;
  GLuint sprite_vbo = 0;
  GLuint sprite_ibo = 0;
  GLuint offscreen_framebuffer = 0;
  GLuint quad_vao = 0;
  GLuint quad_vbo = 0;
  GLuint atlas_texture = 0;
  GLuint offscreen_texture = 0;

 private:
  std::optional<GlFunctions> gl_;
  // The atlas texture a worker is making; valid until finish_atlas.
  std::future<std::optional<GLuint>> atlas_job_;

  SpriteRectCache rects_;
  // What a sprite is drawn from when neither it nor null_character is there.
  Rect no_rect_{};
  BlockMaskCache masks_;
  // Per sprite of the frame: hidden under an opaque part of a later one.
  std::vector<uint8_t> hidden_;
  // The opaque parts of the sprites drawn after the one looked at, in view pixels.
  std::vector<ViewRect> occluders_;
  void mark_hidden(const SpriteList& sprites);
  // Reused each frame so it does not reallocate; only its first four vertices a sprite are current.
  std::vector<SpriteVertex> vertices_;
  // Every frame's quads take the same six indices each, so the index buffer is
  // only rewritten when a frame has more quads than it holds.
  size_t index_buffer_quads_ = 0;
};

// Starts a worker that makes the atlas texture on a context of its own sharing
// objects with the window's, for RenderContext::create: a software renderer
// spends half a second filling its 64 MB with zeros, which the main thread
// spends on the rest of start-up meanwhile. An invalid future when the driver
// gives no second context (logged); nothing from the worker when it cannot
// use it (logged). Either way the atlas is then made on the main thread.
std::future<std::optional<GLuint>> start_atlas_on_worker(GlWindow& window, const GlFunctions& gl);

// Every sprite of the list drawn as one whole quad, as a plain sprite renderer
// draws it: the baseline the benchmarks and tests hold render_frame against
// (the same pixels, more of them shaded). `vertices` is the caller's, kept
// from frame to frame so it does not reallocate.
void render_every_quad_whole(RenderContext& rc, const SpriteList& sprites, bool crt,
                             std::vector<SpriteVertex>& vertices);

// Compiles and links one program; a stage that does not compile or a program that
// does not link is fatal with the driver's information log.
GLuint build_gl_program(const GlFunctions& gl, const char* vertex_source, const char* fragment_source);

}  // namespace tk
