// The Vuro vector form of saved estimator states (usb objects): for each usb kind a put
// converter that builds a new object from a real and a string vector, and a get converter that
// fills the vectors from an object. The real vector starts with a header: version (1), the
// object's length field, its level (the usb kind) and a kind-specific fourth element. The
// anova and manova kinds (14, 16) have converters of their own beside their models.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

using usbreal = std::vector<double>;
using usbstr = std::vector<std::string>;

// Builds the object name of usb kind (1-13, 15, 17) from r and s: 0 (or 1 when Break is
// pending, for the kinds that poll), 459 for a layout that does not fit, 610 for a version
// above 1, 950 when the store refuses. A failed put leaves no object behind. The matrix kind
// stores in the current matrix kind (dynmattype); a stripe in kind 49.
int usb_put(int kind, const char* name, const usbreal& r, const usbstr& s);
// Fills r and s from the object (payload) of usb kind: 0 (or the Break flag) or 459.
int usb_get(int kind, const char* name, const void* payload, usbreal* r, usbstr* s);

// The word of a last-estimation code ("" for codes without one) and the code of a word (-1
// when it names none).
const char* maple2word(int code);
int mapword2le(const char* word);

}  // namespace dorir
