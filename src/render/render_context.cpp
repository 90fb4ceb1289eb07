#include "render/render_context.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/lib.h"
#include "util/log.h"
#include "util/stop_check.h"

namespace tk {
namespace {

// ---------------------------------------------------------------------------
// [SECTION] Shaders

constexpr const char* sprite_vertex_source = R"(#version 330 core
layout(location = 0) in vec3 in_pos;
layout(location = 1) in vec4 in_col;
layout(location = 2) in vec2 in_uv;
out vec4 v_col;
out vec2 v_uv;
// View y grows downwards; clip space y grows upwards.
const mat4 flip_y = mat4(1.0, 0.0, 0.0, 0.0,
                         0.0, -1.0, 0.0, 0.0,
                         0.0, 0.0, 1.0, 0.0,
                         0.0, 0.0, 0.0, 1.0);
void main() {
  v_col = in_col;
  v_uv = in_uv;
  gl_Position = flip_y * vec4(in_pos, 1.0);
}
)";

constexpr const char* sprite_fragment_source = R"(#version 330 core
uniform sampler2D tex;
in vec4 v_col;
in vec2 v_uv;
out vec4 frag;
void main() { frag = texture(tex, v_uv) * v_col; }
)";

constexpr const char* crt_vertex_source = R"(#version 330 core
layout(location = 0) in vec2 in_pos;
layout(location = 1) in vec2 in_uv;
out vec2 v_uv;
void main() {
  gl_Position = vec4(in_pos, 0.0, 1.0);
  v_uv = in_uv;
}
)";

// A curved tube of red, green and blue phosphor dots: each output pixel sums the
// 3x3 source pixels around it, each source pixel lighting three dots with a
// smooth falloff; every second row is dimmed and the picture fades out at its
// edges.
constexpr const char* crt_fragment_source = R"(#version 330 core
uniform sampler2D tex;
in vec2 v_uv;
out vec4 frag;
const vec2 res = vec2(640.0, 360.0);
const float aspect = 640.0 / 360.0;
void main() {
  // Barrel curvature: c * (1 + 0.005 |c|^2), in a square space.
  vec2 c = (v_uv - 0.5) * 2.0;
  c.x *= aspect;
  c = c * 1.01 + c * (1.0 - 1.01) * (1.0 - dot(c, c) * 0.5);
  c.x /= aspect;
  vec2 w = c * 0.5 + 0.5;
  vec2 p = w * res;
  vec2 centre = floor(p) + 0.5;
  vec3 sum = vec3(0.0);
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      vec2 q = centre + vec2(float(i), float(j));
      if (q.x < 0.0 || q.y < 0.0 || q.x > res.x || q.y > res.y) continue;
      vec2 red = q + 0.26 * vec2(1.0, 0.0);
      vec2 green = q + 0.26 * vec2(-0.5, 0.8660254);
      vec2 blue = q + 0.26 * vec2(-0.5, -0.8660254);
      vec3 d = min(vec3(distance(p, red), distance(p, green), distance(p, blue)) * 0.94, vec3(1.0));
      vec3 weight = (1.0 - 3.0 * d * d + 2.0 * d * d * d) * 1.3;
      vec3 contribution = texture(tex, q / res).rgb * weight;
      if (mod(floor(q.y), 2.0) == 0.0) contribution *= 0.85;
      sum += contribution;
    }
  }
  float v = 0.0;
  if (p.x >= 0.0 && p.y >= 0.0 && p.x <= res.x && p.y <= res.y) {
    float e = min(min(p.x, p.y), min(abs(p.x - res.x), abs(p.y - res.y)));
    v = clamp(e / 2.0, 0.0, 1.0);
    v = v * v * (3.0 - 2.0 * v);
  }
  frag = vec4(sum * v, 1.0);
}
)";

// The compiler's or linker's message about a shader or a program, read with
// the matching pair of getters.
template <typename GetIv, typename GetInfoLog>
std::string info_log(GLuint id, GetIv get_iv, GetInfoLog get_info_log) {
  GLint length = 0;
  get_iv(id, GL_INFO_LOG_LENGTH, &length);
  std::string log(size_t(std::max(length, 1)), '\0');
  GLsizei written = 0;
  get_info_log(id, GLsizei(log.size()), &written, log.data());
  log.resize(size_t(written));
  return log;
}

GLuint compile_stage(const GlFunctions& gl, GLenum type, const char* source) {
  GLuint shader = gl.CreateShader(type);
  if (shader == 0) {
    TK_FATAL("{}", type == GL_VERTEX_SHADER ? "cannot create vertex shader" : "cannot create fragment shader");
  }
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    TK_FATAL("{}", info_log(shader, gl.GetShaderiv, gl.GetShaderInfoLog));
  }
  return shader;
}

}  // namespace

GLuint build_gl_program(const GlFunctions& gl, const char* vertex_source, const char* fragment_source) {
  GLuint vs = compile_stage(gl, GL_VERTEX_SHADER, vertex_source);
  GLuint fs = compile_stage(gl, GL_FRAGMENT_SHADER, fragment_source);
  GLuint program = gl.CreateProgram();
  if (program == 0) TK_FATAL("Cannot create program");
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  gl.LinkProgram(program);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    TK_FATAL("{}", info_log(program, gl.GetProgramiv, gl.GetProgramInfoLog));
  }
  gl.DetachShader(program, vs);
  gl.DetachShader(program, fs);
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  return program;
}

// ---------------------------------------------------------------------------
// [SECTION] OpenGL helpers

namespace {

// Binds a draw target, sets its viewport and clears it to opaque black.
void begin_target(const GlFunctions& gl, GLuint framebuffer, Viewport vp) {
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.Viewport(vp.x, vp.y, vp.width, vp.height);
  gl.ClearColor(0, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}


GLuint gen(void(APIENTRY* fn)(GLsizei, GLuint*), const char* what) {
  GLuint name = 0;
  fn(1, &name);
  if (name == 0) TK_FATAL("cannot create {}", what);
  return name;
}

// Makes every texel of the texture transparent black. GL 3.3 has no
// glClearTexImage: the texture is cleared as a framebuffer's target.
void clear_texture(const GlFunctions& gl, GLuint texture) {
  GLuint framebuffer = gen(gl.GenFramebuffers, "atlas clearing framebuffer");
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  TK_ASSERT(gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
            "the atlas cannot be a framebuffer target");
  // A clear ignores the viewport; the scissor test is never on.
  gl.ClearColor(0, 0, 0, 0);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.DeleteFramebuffers(1, &framebuffer);
}

const char* gl_text(const GlFunctions& gl, GLenum name) {
  const GLubyte* s = gl.GetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] View rectangles and hidden sprites

Vec2 drawn_size(const Sprite& s, const Rect& r) {
  if (s.size.x == 0.0f && s.size.y == 0.0f) return {float(r.size.x) / float(s.grid.x), float(r.size.y) / float(s.grid.y)};
  return s.size;
}

ViewRect view_rect(const Sprite& s, Vec2 size) {
  float left = s.position.x;
  if (s.centre_x) left -= size.x / 2.0f;
  float top = s.position.y;
  if (s.centre_y) top -= size.y / 2.0f;
  return {std::min(left, left + size.x), std::min(top, top + size.y), std::max(left, left + size.x),
          std::max(top, top + size.y)};
}

namespace {

// Truncates toward zero; NaN gives 0, values past the 32-bit range the nearest limit.
int32_t saturating_i32(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// The part of the sprite between the fractions f0 and f1 of its width and height.
ViewRect part_rect(const Sprite& s, Vec2 size, Vec2 f0, Vec2 f1) {
  float left = s.position.x;
  if (s.centre_x) left -= size.x / 2.0f;
  float top = s.position.y;
  if (s.centre_y) top -= size.y / 2.0f;
  const float ax = left + size.x * f0.x, bx = left + size.x * f1.x;
  const float ay = top + size.y * f0.y, by = top + size.y * f1.y;
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// The rectangle's area inside the view; 0 when it lies outside, NaN counting as outside.
float area_in_view(ViewRect v) {
  const float w = std::min(v.x1, float(RenderContext::view_width)) - std::max(v.x0, 0.0f);
  const float h = std::min(v.y1, float(RenderContext::view_height)) - std::max(v.y0, 0.0f);
  if (!(w > 0.0f) || !(h > 0.0f)) return 0.0f;
  return w * h;
}

bool shows_at_all(const Sprite& s) {
  // A transparent colour blends to what is already there; a depth outside
  // -1..1 is clipped away.
  return !(s.colour.a <= 0.0f || s.depth < -1.0f || s.depth > 1.0f);
}

}  // namespace

float RenderContext::shown_area(const Sprite& s, Vec2 size) {
  if (!shows_at_all(s)) return 0.0f;
  // A negative size draws the quad the other way round over the same pixels.
  return area_in_view(view_rect(s, size));
}

namespace {

// Drawn from one cell that is the whole image, so its block mask applies.
bool whole_image(const Sprite& s) { return s.grid.x == 1 && s.grid.y == 1 && s.cell.x == 0 && s.cell.y == 0; }

bool contains(ViewRect outer, ViewRect inner) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

}  // namespace

void RenderContext::mark_hidden(const SpriteList& sprites) {
  // From the last sprite drawn back to the first: a sprite is hidden when what
  // it shows of itself lies wholly inside an opaque part of a sprite drawn
  // after it. Only large images are cut into blocks, so only they hide others.
  hidden_.assign(sprites.size(), 0);
  occluders_.clear();
  for (size_t i = sprites.size(); i-- > 0;) {
    const Sprite& s = sprites[i];
    if (!shows_at_all(s)) continue;
    const Rect& r = sprite_rect(s);
    const Vec2 size = drawn_size(s, r);
    ViewRect shown = view_rect(s, size);
    shown = {std::max(shown.x0, 0.0f), std::max(shown.y0, 0.0f), std::min(shown.x1, float(view_width)),
             std::min(shown.y1, float(view_height))};
    for (const ViewRect& o : occluders_) {
      if (contains(o, shown)) {
        hidden_[i] = 1;
        break;
      }
    }
    if (hidden_[i] || s.colour.a < 1.0f || !whole_image(s)) continue;
    const ImageBlocks* blocks = masks_.blocks(s.name.view(), r, atlas);
    if (!blocks) continue;
    const float w = float(r.size.x), h = float(r.size.y);
    for (const TexelRect& t : blocks->opaque) {
      occluders_.push_back(
          part_rect(s, size, {float(t.x0) / w, float(t.y0) / h}, {float(t.x1) / w, float(t.y1) / h}));
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Large images in blocks
// What a frame leaves out: the transparent blocks of large images and what
// their opaque blocks hide.

const ImageBlocks* BlockMaskCache::blocks(std::string_view name, const Rect& r, const ArenaShelf16& atlas) {
  if (int64_t(r.size.x) * r.size.y < min_area) return nullptr;
  auto at = atlas.images().find(name);
  if (at == atlas.images().end()) return nullptr;
  const Image& image = at->second;
  if (image.width != r.size.x || image.height != r.size.y) return nullptr;
  auto entry = entries_.find(name);
  if (entry == entries_.end()) entry = entries_.emplace(std::string(name), Entry{}).first;
  Entry& e = entry->second;
  if (e.pixels != image.bytes.data() || e.size != image.bytes.size()) {
    e.pixels = image.bytes.data();
    e.size = image.bytes.size();
    e.blocks = image_blocks(image);
  }
  return &e.blocks;
}

namespace {

// Rectangles of blocks, merged along each row of blocks and then down the rows
// where the next row's run spans the same columns.
std::vector<TexelRect> merge_blocks(const std::vector<uint8_t>& marked, int32_t cols, int32_t rows, int32_t w,
                                    int32_t h) {
  constexpr int32_t b = ImageBlocks::block;
  std::vector<TexelRect> out;
  std::vector<size_t> open;  // rectangles that end on the previous row
  for (int32_t row = 0; row < rows; ++row) {
    std::vector<size_t> next_open;
    for (int32_t c = 0; c < cols;) {
      if (!marked[size_t(row * cols + c)]) {
        ++c;
        continue;
      }
      int32_t end = c;
      while (end < cols && marked[size_t(row * cols + end)]) ++end;
      const int32_t x0 = c * b, x1 = std::min(end * b, w), y0 = row * b, y1 = std::min((row + 1) * b, h);
      size_t joined = SIZE_MAX;
      for (size_t k : open) {
        if (out[k].x0 == x0 && out[k].x1 == x1) joined = k;
      }
      if (joined != SIZE_MAX) {
        out[joined].y1 = y1;
      } else {
        joined = out.size();
        out.push_back(TexelRect{x0, y0, x1, y1});
      }
      next_open.push_back(joined);
      c = end;
    }
    open = std::move(next_open);
  }
  return out;
}

}  // namespace

ImageBlocks image_blocks(const Image& img) {
  constexpr int32_t b = ImageBlocks::block;
  const int32_t cols = (img.width + b - 1) / b;
  const int32_t rows = (img.height + b - 1) / b;
  std::vector<uint8_t> any(size_t(cols * rows), 0);
  std::vector<uint8_t> all(size_t(cols * rows), 1);
  for (int32_t y = 0; y < img.height; ++y) {
    const uint8_t* row = &img.bytes[size_t(y * img.width) * 4];
    for (int32_t x = 0; x < img.width; ++x) {
      const uint8_t a = row[x * 4 + 3];
      const size_t k = size_t((y / b) * cols + x / b);
      any[k] |= a != 0;
      all[k] &= a == 255;
    }
  }
  return ImageBlocks{merge_blocks(any, cols, rows, img.width, img.height),
                     merge_blocks(all, cols, rows, img.width, img.height)};
}

// ---------------------------------------------------------------------------
// [SECTION] One sprite's quad

namespace {

// One sprite's four vertices, drawn from its atlas rectangle r; of the whole
// cell, or of the part between the fractions f0 and f1 of its width and height,
// whose corners are where the whole quad has them. `nudge` is quad_nudge's,
// in view pixels.
void write_sprite_quad(SpriteVertex* out, const Sprite& s, const Rect& r, float nudge, Vec2 f0 = {0, 0},
                       Vec2 f1 = {1, 1}) {
  constexpr float view_w = float(RenderContext::view_width);
  constexpr float view_h = float(RenderContext::view_height);
  const float x = float(r.position.x);
  const float y = float(r.position.y);
  const int32_t wi = r.size.x;
  const int32_t hi = r.size.y;
  const float w = float(wi);
  const float h = float(hi);
  const float gx = float(s.grid.x);
  const float gy = float(s.grid.y);

  const Vec2 size = drawn_size(s, r);
  // A sprite at a half-pixel position (a line of a tooltip block centred on
  // an odd number of lines, a sprite centred on an odd size) has pixel
  // centres exactly on its edges. Which of two sprites meeting there draws
  // such a pixel is the driver's choice, and llvmpipe gives the one on the
  // bottom edge to the sprite above, whose texture coordinate there is the
  // cell's far boundary: the first row of the next picture in the atlas, or
  // of the next cell of a sheet. Moving every quad up and left by a sliver
  // gives such a pixel to the sprite below or right of the edge, at its own
  // first row or column (sprites that meet still meet), and drawing the
  // texture in from the far edges by half the sliver keeps every sample
  // inside the cell. Other pixels sample what they did.
  Vec2 corner = s.position - Vec2{nudge, nudge};
  if (s.centre_x) corner.x -= size.x / 2.0f;
  if (s.centre_y) corner.y -= size.y / 2.0f;
  const float left = corner.x / view_w * 2.0f - 1.0f;
  const float top = corner.y / view_h * 2.0f - 1.0f;
  const float ex = size.x / view_w * 2.0f;
  const float ey = size.y / view_h * 2.0f;
  auto drawn_in = [&](float extent) { return extent == 0.0f ? 1.0f : 1.0f - nudge / (2.0f * std::abs(extent)); };
  const float kx = drawn_in(size.x);
  const float ky = drawn_in(size.y);

  // The cell's left and top edges move 0.01 atlas pixel inwards so nearest
  // sampling never picks the neighbouring cell's pixels.
  const float u0 = x + 0.01f + float(wi * s.cell.x) / gx;
  const float v0 = y + 0.01f + float(hi * s.cell.y) / gy;
  const float du = (w / gx - 0.01f) * kx;
  const float dv = (h / gy - 0.01f) * ky;
  const float inv = 1.0f / float(RenderContext::atlas_size);

  const float corners[4][2] = {{f0.x, f0.y}, {f1.x, f0.y}, {f1.x, f1.y}, {f0.x, f1.y}};
  for (int k = 0; k < 4; ++k) {
    const float cx = corners[k][0];
    const float cy = corners[k][1];
    out[k] = SpriteVertex{left + ex * cx, top + ey * cy, s.depth, s.colour.r, s.colour.g, s.colour.b, s.colour.a,
                          (u0 + du * cx) * inv, (v0 + dv * cy) * inv};
  }
}

}  // namespace

const Rect* SpriteRectCache::find(const SpriteName& name, const ArenaShelf16& atlas) {
  if (!name.is_keyed_by_words()) return atlas.rect_of(name.view());
  if (atlas.changes() != atlas_changes_) {
    reset(8);
    atlas_changes_ = atlas.changes();
  }
  const uint64_t words[3] = {name.word(0), name.word(1), name.word(2)};
  Slot* slot = &slot_for(words);
  if (slot->state == SlotState::empty) {
    // First sight of the name since the atlas last changed: ask the atlas, keep the answer.
    if ((used_ + 1) * 2 > slots_.size()) {
      std::vector<Slot> old = std::move(slots_);
      const size_t used = used_;
      reset(bits_ + 1);
      for (const Slot& o : old) {
        if (o.state != SlotState::empty) slot_for(o.words) = o;
      }
      used_ = used;
      slot = &slot_for(words);
    }
    const Rect* r = atlas.rect_of(name.view());
    *slot = Slot{{words[0], words[1], words[2]}, r ? *r : Rect{}, r ? SlotState::found : SlotState::missing};
    ++used_;
  }
  return slot->state == SlotState::found ? &slot->rect : nullptr;
}

void SpriteRectCache::reset(int bits) {
  bits_ = bits;
  slots_.assign(size_t(1) << bits, Slot{{0, 0, 0}, Rect{}, SlotState::empty});
  used_ = 0;
}

// The name's slot, or the empty slot where it belongs. Linear probing; the table
// is at most half full, so runs stay short.
SpriteRectCache::Slot& SpriteRectCache::slot_for(const uint64_t (&w)[3]) {
  uint64_t h = w[0] * 0x9E3779B97F4A7C15u ^ w[1] * 0xC2B2AE3D27D4EB4Fu ^ w[2] * 0x165667B19E3779F9u;
  h ^= h >> 31;
  const size_t mask = slots_.size() - 1;
  for (size_t i = size_t(h * 0x9E3779B97F4A7C15u >> (64 - bits_));; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.state == SlotState::empty || (s.words[0] == w[0] && s.words[1] == w[1] && s.words[2] == w[2])) return s;
  }
}

const Rect& RenderContext::sprite_rect(const Sprite& s) {
  if (const Rect* r = rects_.find(s.name, atlas)) return *r;
  if (!missing_names.contains(std::string(s.name.view()))) {
    missing_names.insert(std::string(s.name.view()));
    // Each missing name once; past the first few (a save's slimes of a
    // hundred thousand generations) one text, which the log's budget folds.
    if (missing_names.size() <= named_missing_names) {
      TK_LOG("{} not found", s.name.view());
    } else {
      TK_LOG("more sprite names not found (the first {} are named above)", named_missing_names);
    }
  }
  if (const Rect* r = atlas.rect_of("null_character")) return *r;
  // The stand-in is a file of the assets folder too: one deleted or broken
  // there leaves the missing sprites undrawn, never the game ended.
  if (missing_names.insert("null_character").second) {
    TK_LOG("null_character not found either: sprites the atlas lacks are not drawn");
  }
  // The space is a clear image built into the game, so a quad drawn from it
  // shows nothing.
  if (const Rect* clear = atlas.rect_of(" ")) return *clear;
  return no_rect_;
}

void RenderContext::push_sprite_quad(std::vector<SpriteVertex>& vertices, std::vector<uint32_t>& indices,
                                     const Sprite& s) {
  const uint32_t b = uint32_t(vertices.size());
  vertices.resize(vertices.size() + 4);
  write_sprite_quad(&vertices[b], s, sprite_rect(s), quad_nudge(window_size, true));
  indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// ---------------------------------------------------------------------------
// [SECTION] Creation

RenderContext RenderContext::create(const GlFunctions& gl) { return create(gl, {}); }

namespace {

// The atlas texture without its pixels, bound to GL_TEXTURE_2D of the active unit.
GLuint new_atlas_texture(const GlFunctions& gl) {
  GLuint texture = gen(gl.GenTextures, "atlas texture");
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, RenderContext::atlas_size, RenderContext::atlas_size, 0, GL_RGBA,
                GL_UNSIGNED_BYTE, nullptr);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// The worker's atlas, unless a stop was asked before it began (the game then
// quits before its first frame, and the render context's end waits for this
// worker): nothing made then.
std::optional<GLuint> make_atlas_unless_stopped(const GlFunctions& gl) {
  if (stop_check::requested()) {
    TK_LOG("The atlas worker saw the stop and ended early");
    return std::nullopt;
  }
  GLuint texture = RenderContext::create_atlas_texture(gl);
  gl.Finish();
  return texture;
}

}  // namespace

GLuint RenderContext::create_atlas_texture(const GlFunctions& gl) {
  // No pixels from the CPU: filling 64 MB here and handing it to the driver cost
  // half a second at start-up. The GPU clears it instead.
  GLuint texture = new_atlas_texture(gl);
  clear_texture(gl, texture);
  return texture;
}

RenderContext RenderContext::create(const GlFunctions& gl, const AtlasStarter& start_atlas) {
  TK_LOG("Creating new render context...");
  TK_LOG("GL_VENDOR: {}", gl_text(gl, GL_VENDOR));
  TK_LOG("GL_RENDERER: {}", gl_text(gl, GL_RENDERER));
  TK_LOG("GL_VERSION: {}", gl_text(gl, GL_VERSION));
  TK_LOG("GL_SHADING_LANGUAGE_VERSION: {}", gl_text(gl, GL_SHADING_LANGUAGE_VERSION));

  RenderContext rc;
  rc.gl_ = gl;

  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.Disable(GL_CULL_FACE);

  rc.sprite_vbo = gen(gl.GenBuffers, "sprite vertex buffer");
  rc.sprite_ibo = gen(gl.GenBuffers, "sprite index buffer");
  rc.sprite_vao = gen(gl.GenVertexArrays, "sprite vertex array");
  gl.BindVertexArray(rc.sprite_vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, rc.sprite_vbo);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, rc.sprite_ibo);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<const void*>(0));
  gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<const void*>(12));
  gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<const void*>(28));
  gl.EnableVertexAttribArray(0);
  gl.EnableVertexAttribArray(1);
  gl.EnableVertexAttribArray(2);

  rc.offscreen_framebuffer = gen(gl.GenFramebuffers, "off-screen framebuffer");
  gl.BindFramebuffer(GL_FRAMEBUFFER, rc.offscreen_framebuffer);
  rc.offscreen_texture = gen(gl.GenTextures, "off-screen texture");
  gl.BindTexture(GL_TEXTURE_2D, rc.offscreen_texture);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, view_width, view_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rc.offscreen_texture, 0);
  TK_ASSERT(gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
            "the off-screen framebuffer is incomplete");
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);

  // After the off-screen texture: one made on this context while the worker
  // makes the atlas would wait for it.
  gl.ActiveTexture(GL_TEXTURE0);
  std::future<std::optional<GLuint>> atlas_job = start_atlas ? start_atlas() : std::future<std::optional<GLuint>>();
  if (atlas_job.valid()) {
    rc.atlas_job_ = std::move(atlas_job);
  } else {
    rc.atlas_texture = create_atlas_texture(gl);
  }

  rc.sprite_program = build_gl_program(gl, sprite_vertex_source, sprite_fragment_source);

  rc.crt_program = build_gl_program(gl, crt_vertex_source, crt_fragment_source);

  // Two triangles over the whole clip space: x, y, u, v.
  static const float quad[24] = {-1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1};
  rc.quad_vao = gen(gl.GenVertexArrays, "quad vertex array");
  rc.quad_vbo = gen(gl.GenBuffers, "quad vertex buffer");
  gl.BindVertexArray(rc.quad_vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, rc.quad_vbo);
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
  gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  gl.EnableVertexAttribArray(0);
  gl.EnableVertexAttribArray(1);
  gl.BindVertexArray(0);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);

  gl.ActiveTexture(GL_TEXTURE1);
  gl.BindTexture(GL_TEXTURE_2D, rc.offscreen_texture);

  TK_LOG("Render context created successfully.");
  return rc;
}

RenderContext RenderContext::headless() { return RenderContext(); }

std::future<std::optional<GLuint>> start_atlas_on_worker(GlWindow& window, const GlFunctions& gl) {
  Result<GlWindow::SharedContext> shared = window.create_shared_context();
  if (!shared) {
    TK_LOG("Making the atlas on the main thread: {}", shared.error());
    return {};
  }
  return std::async(std::launch::async,
                    [gl, context = std::move(shared).value()]() mutable -> std::optional<GLuint> {
                      if (std::optional<std::string> refused = context.make_current()) {
                        TK_LOG("Making the atlas on the main thread: {}", *refused);
                        context.release();
                        return std::nullopt;
                      }
                      // Complete before the main thread's context draws from it.
                      std::optional<GLuint> texture = make_atlas_unless_stopped(gl);
                      context.release();
                      return texture;
                    });
}

void RenderContext::clear_atlas() {
  if (!gl_) return;
  finish_atlas();
  clear_texture(*gl_, atlas_texture);
}

void RenderContext::finish_atlas() {
  if (!atlas_job_.valid()) return;
  const GlFunctions& gl = *gl_;
  std::optional<GLuint> made = atlas_job_.get();
  gl.ActiveTexture(GL_TEXTURE0);
  // Binding it here is also what makes the other context's work on it visible to this one.
  atlas_texture = made ? *made : create_atlas_texture(gl);
  gl.BindTexture(GL_TEXTURE_2D, atlas_texture);
  for (const auto& [name, r] : atlas.rects()) {
    auto image = atlas.images().find(name);
    if (image != atlas.images().end()) upload(r, image->second);
  }
}

void RenderContext::upload(Rect r, const Image& img) {
  if (!gl_ || atlas_pending()) return;
  TK_ASSERT(img.bytes.size() >= size_t(std::max(r.size.x, 0)) * size_t(std::max(r.size.y, 0)) * 4,
            "image of {} bytes uploaded into {}", img.bytes.size(), to_debug_string(r));
  const GlFunctions& gl = *gl_;
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, atlas_texture);
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, r.position.x, r.position.y, r.size.x, r.size.y, GL_RGBA, GL_UNSIGNED_BYTE,
                   img.bytes.data());
}

// ---------------------------------------------------------------------------
// [SECTION] The frame

Viewport RenderContext::letterbox_viewport(IVec2 window_size) {
  float w = float(window_size.x);
  float h = float(window_size.y);
  float sx = w / float(view_width);
  float sy = h / float(view_height);
  float s = std::isnan(sx) ? sy : (std::isnan(sy) ? sx : std::min(sx, sy));
  float width = float(view_width) * s;
  float height = float(view_height) * s;
  float x = (w - width) * 0.5f;
  float y = (h - height) * 0.5f;
  return {saturating_i32(x), saturating_i32(y), saturating_i32(width), saturating_i32(height)};
}

float RenderContext::quad_nudge(IVec2 window_size, bool crt) {
  // A 64th of a pixel of the target: four steps of the 8 bits of sub-pixel
  // precision llvmpipe and desktop GPUs snap vertices to, so none rounds it
  // away, and clear of the 16ths of a pixel that the letterbox's scales put
  // edges on (640 to 1000 pixels wide is 25/16).
  constexpr float nudge = 1.0f / 64.0f;
  if (crt) return nudge;
  const float sx = float(window_size.x) / float(view_width);
  const float sy = float(window_size.y) / float(view_height);
  const float scale = std::min(sx, sy);
  return scale > 0.0f ? nudge / scale : nudge;
}

void RenderContext::render_frame(const SpriteList& sprites, bool crt) {
  // Quads that would change no pixel are left out: llvmpipe shades every
  // pixel a quad covers, even one that blends to what is already there or
  // that a later opaque quad paints over.
  mark_hidden(sprites);
  const float nudge = quad_nudge(window_size, crt);
  size_t n = 0;
  double covered = 0.0;
  auto push = [&](const Sprite& s, const Rect& r, ViewRect part, Vec2 f0, Vec2 f1) {
    const float area = area_in_view(part);
    if (area == 0.0f) return;
    covered += double(area);
    if (vertices_.size() < (n + 1) * 4) vertices_.resize(std::max<size_t>((n + 1) * 4, vertices_.size() * 2));
    write_sprite_quad(&vertices_[n * 4], s, r, nudge, f0, f1);
    ++n;
  };
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Sprite& s = sprites[i];
    if (hidden_[i] || !shows_at_all(s)) continue;
    const Rect& r = sprite_rect(s);
    const Vec2 size = drawn_size(s, r);
    const ImageBlocks* blocks = whole_image(s) ? masks_.blocks(s.name.view(), r, atlas) : nullptr;
    if (!blocks) {
      push(s, r, view_rect(s, size), {0, 0}, {1, 1});
      continue;
    }
    const float w = float(r.size.x), h = float(r.size.y);
    for (const TexelRect& t : blocks->shown) {
      const Vec2 f0{float(t.x0) / w, float(t.y0) / h};
      const Vec2 f1{float(t.x1) / w, float(t.y1) / h};
      push(s, r, part_rect(s, size, f0, f1), f0, f1);
    }
  }
  draw_quads(std::span<const SpriteVertex>(vertices_.data(), n * 4), covered, crt);
}

void render_every_quad_whole(RenderContext& rc, const SpriteList& sprites, bool crt,
                             std::vector<SpriteVertex>& vertices) {
  vertices.resize(sprites.size() * 4);
  const float nudge = RenderContext::quad_nudge(rc.window_size, crt);
  double covered = 0.0;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Sprite& s = sprites[i];
    const Rect& r = rc.sprite_rect(s);
    write_sprite_quad(&vertices[i * 4], s, r, nudge);
    covered += double(area_in_view(view_rect(s, drawn_size(s, r))));
  }
  rc.draw_quads(vertices, covered, crt);
}

void RenderContext::draw_quads(std::span<const SpriteVertex> vertices, double covered, bool crt) {
  const size_t n = vertices.size() / 4;
  last_frame.quads = n;
  last_frame.covered = covered / (double(view_width) * double(view_height));
  if (!gl_) return;
  finish_atlas();
  const GlFunctions& gl = *gl_;
  if (crt) {
    begin_target(gl, offscreen_framebuffer, Viewport{0, 0, view_width, view_height});
  } else {
    begin_target(gl, 0, letterbox_viewport(window_size));
  }

  gl.UseProgram(sprite_program);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, atlas_texture);
  gl.Uniform1i(gl.GetUniformLocation(sprite_program, "tex"), 0);
  gl.BindVertexArray(sprite_vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, sprite_vbo);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, sprite_ibo);
  gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * 4 * sizeof(SpriteVertex)), vertices.data(), GL_STREAM_DRAW);
  if (n > index_buffer_quads_) {
    // Room for twice as many, so a growing scene rewrites the buffer only a few times.
    const size_t quads = std::max(n, index_buffer_quads_ * 2);
    std::vector<uint32_t> indices(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
      const uint32_t b = uint32_t(q * 4);
      std::copy_n(std::data({b, b + 1, b + 2, b, b + 2, b + 3}), 6, &indices[q * 6]);
    }
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STATIC_DRAW);
    index_buffer_quads_ = quads;
  }
  gl.DrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_INT, nullptr);

  if (crt) draw_crt_pass();
}

void RenderContext::flush() {
  if (gl_) gl_->Flush();
}

void RenderContext::draw_crt_pass() {
  if (!gl_) return;
  const GlFunctions& gl = *gl_;
  begin_target(gl, 0, letterbox_viewport(window_size));
  gl.UseProgram(crt_program);
  gl.ActiveTexture(GL_TEXTURE1);
  gl.BindTexture(GL_TEXTURE_2D, offscreen_texture);
  gl.Uniform1i(gl.GetUniformLocation(crt_program, "tex"), 1);
  gl.BindVertexArray(quad_vao);
  gl.DrawArrays(GL_TRIANGLES, 0, 6);
  gl.BindVertexArray(0);
}

}  // namespace tk
