// Small helpers the window-system front end shares: colour components between 0-255 or 16-bit
// integers and fractions, line counts of a text, C-string copies of texts and paths, running a
// text as a command, window fades, and the frame arithmetic of windows and screens.
//
// Two frame conventions meet here. The layer (winsys.h) measures from the top left of the
// desktop, y growing down. The shell's stored frames ("x", "y", "width", "height" of a
// window's section) measure from the bottom left of the menu-bar screen, y growing up; a
// default frame is written from the top of that screen and turned with flip_rect.
#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "winsys/controls.h"
#include "winsys/winsys.h"

namespace dorir::shell {

using winsys::Rect;

// ---- colours ---------------------------------------------------------------------------------
struct rgbf {
    double r = 0, g = 0, b = 0, a = 1;
};
// A colour from components 0-255 (each / 255, not clamped).
rgbf color_from_unsigned(unsigned r, unsigned g, unsigned b, double alpha);
// A colour from 16-bit components (each / 65535, in single precision).
rgbf color_from_rgb16(unsigned short r, unsigned short g, unsigned short b, double alpha);
// A fraction as a 0-255 component: times 255, truncated toward zero.
unsigned unsigned_component(double c);

// ---- texts -----------------------------------------------------------------------------------
// True for an empty text and for one that ends with a line end ("\n", "\r" or "\r\n").
bool last_char_is_newline(const std::string& text);
// One more than the number of lines, a last unterminated line counting as one: "" 1, "a" 2,
// "a\n" 2, "a\nb" 3.
unsigned total_lines(const std::string& text);
// The zero-based number of the line that holds byte offset pos.
unsigned line_number_for_offset(const std::string& text, size_t pos);
// Copies text into dst as a C string within dst's size; false (dst holding "") when it does not
// fit or is no valid UTF-8 or holds a NUL.
bool get_cstring(const std::string& text, std::span<char> dst);
// A path in a 499-byte buffer (the engine's path size); false when it does not fit.
bool get_file_system_representation(const std::string& path, std::span<char> dst);
// True when text is well-formed UTF-8.
bool valid_utf8(const std::string& text);

// Runs text as a command line (echo 0: silent, neither echoed nor recorded). The buffer is sized
// by the encoded length; false, and nothing run, when the text does not convert.
bool exec_string_and_echo(const std::string& text, int echo);

// ---- frames ----------------------------------------------------------------------------------
// y replaced by screen_height - y: a rectangle measured from the top of the screen to its bottom
// edge becomes one measured from the bottom.
Rect flip_rect(const Rect& r, double screen_height);
// The frame that fits a view of view_w x view_h as content with the top-left corner kept
// (frame and result measured from the bottom; decoration the title bar's height).
Rect frame_for_view(const Rect& frame, double decoration, double view_w, double view_h);
// The zoomed frame that leaves the main toolbar window free: the default frame shortened when
// its top-left 64 x 16 corner meets the toolbar frame (both measured from the bottom).
Rect zoom_frame(const Rect& dflt, const Rect* toolbar);

// A window made to hold a content (the part below its title bar) of content.w x content.h, its
// frame's top-left corner at content.x, content.y (layer coordinates): the frame is the content
// and the title bar the window has. Null without an application.
winsys::Window* create_content_window(const std::string& title, winsys::WindowKind kind, const Rect& content);

// The menu-bar screen: the first of the layer's screens (a 1024 x 768 screen when none).
Rect menubar_screen();
// Stored frame (from the bottom of the menu-bar screen) to layer frame and back.
Rect to_layer(const Rect& stored);
Rect from_layer(const Rect& layer);
// A stored frame made safe to apply: non-finite or absurd sizes give the default, a frame that
// lies on no screen is moved onto the nearest one. Returns the frame to use.
Rect sane_frame(const Rect& stored, const Rect& dflt);

// ---- images ----------------------------------------------------------------------------------
// The image file of a name along the ado path: NAME.pngb anywhere on it first, then NAME.png;
// "" when there is neither.
std::string getImageFromName(const char* name);
// The background pictures of the dark-panel push button (popup false) or pop-up button, read
// from the system's resources by their names: "HUDButtonLeft%@.tiff", "HUDButtonFill%@" and
// "HUDButtonRight%@" (the pop-up's "HUDPopUp..."), with "N" for the normal and "P" for the
// pressed variant. A name's extension names the picture, not the file's format: the resources
// are PNG files. A picture that is missing stays empty (and is not drawn).
std::shared_ptr<const winsys::HudPictures> hud_pictures(bool popup);

// ---- fades -----------------------------------------------------------------------------------
// A hidden window: alpha 0, shown, then alpha grows by 0.2 every 50 ms up to 1.
void fade_in(winsys::Window* w);
// Alpha falls by 0.2 every 50 ms; at 0 the window is hidden.
void fade_out(winsys::Window* w);

}  // namespace dorir::shell
