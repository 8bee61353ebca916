// The operands of every display-list opcode, written once: the encoder, the decoder and the
// replay of graph files all walk this list with their own IO, so the three cannot drift apart.
//
// An IO provides:
//   byte(int&) / byte(u8&)  one unsigned byte          i16(int&)    a 16-bit signed integer
//   i32(int&)               a 32-bit signed integer    f64(double&) an IEEE double
//   pt(int& x, int& y)      a point: two i16, x first (mapped by a replay into its panel)
//   lpt(int& x, int& y)     a point of two i32
//   xsize(int&)             an i16 size along x        ysize(double&) an f64 size along y
//   text(char* dst, int max, int& len)  i16 count n (the text and its NUL), then n bytes
//   dash(linestydf&)        i16 n, then n + 1 i32 entries
//   opaque(u64&)            8 bytes that are never an address
//
// Opcodes (operands in stream order; decode-only opcodes are read, executed and rendered but
// never written by the encoder):
//   0    header of the graph: x extent, y extent (i16), x size, y size (f64), background r g b
//   15   close                          48  line (x0, y0) (x1, y1)
//   49   line to (x1, y1)               50  move to (x0, y0)
//   51   rectangle (x0, y0) (x1, y1)    52  marker at (x0, y0)
//   53   sleep: i32 time                54  update (flush to the device)
//   55   marker at the current point    56  text at the current point: count and bytes
//   57   relative line (x1, y1)         58  relative move (x0, y0)
//   59   polygon begin                  60  polygon end
//   61   sized marker (x0, y0), size    129 stream header (decoder only): 132, release, order
//   144  path begin                     145 path end
//   146  point cloud: id, xvar, yvar (i16), box (i32 xmin, ymin, xmax, ymax)
//   147  markers at a serset's points: id, xvar, yvar (decode only)
//   148  register set: register number (u8), its operand (below)
//   149  line through a serset's points (decode only)
//   150  text at (x0, y0): count and bytes
//   151  pie slice (x0, y0), radius, start and end angle (f64, degrees)
//   152  formatted values at a serset's points: id, xvar, yvar, vvar, format (decode only)
//   153  labels at a serset's points: id, xvar, yvar, vvar, opaque reference (decode only)
//   154  markers sized by a weight: id, xvar, yvar, wvar, f64 scale (decode only)
// Registers of 148: 1 symbol u8; 2 symbol size; 3 pen u8; 4 line colour r g b; 5 apply the
// line pen; 6 fill colour; 7 fill level f64; 8 fill pattern u8; 9 apply the fill; 10 text
// colour; 11 text size f64; 12 text angle i16 (tenths of a degree); 13, 14 text alignments
// u8; 15 apply the text; 16-19 xalpha, xbeta, yalpha, ybeta f64; 20 dash pattern; 21, 22
// scatter-line connect type and missing flag u8; 23 line width f64; 24 gbeta; 25 jitter;
// 26 jitter seed; 27, 28 x and y bounds (two f64); 29, 30 transforms u8; 31 font face
// (count and bytes); 32 colour type u8; 33 use pens u8. Register 0 and those above 33 carry
// no operand.
#pragma once
#include "engine/graphics/gdl.h"

namespace dorir {

// Walks the operands of register set r (opcode 148).
template <class IO>
void gdl_register_operands(IO& io, goptdf& o, int r) {
    switch (r) {
    case 1: io.byte(o.sym); break;
    case 2: io.xsize(o.radius); break;
    case 3: io.byte(o.pen); break;
    case 4: case 6: case 10: io.byte(o.r); io.byte(o.g); io.byte(o.b); break;
    case 7: io.f64(o.level); break;
    case 8: io.byte(o.shade); break;
    case 11: io.ysize(o.dsize); break;
    case 12: io.i16(o.a0); break;
    case 13: case 14: io.byte(o.align); break;
    case 16: io.f64(o.xalpha); break;
    case 17: io.f64(o.xbeta); break;
    case 18: io.f64(o.yalpha); break;
    case 19: io.f64(o.ybeta); break;
    case 20: io.dash(o.lsty); break;
    case 21: io.byte(o.scatterline_connect_type); break;
    case 22: io.byte(o.scatterline_connect_missing); break;
    case 23: io.ysize(o.dwidth); break;
    case 24: io.f64(o.gbeta); break;
    case 25: io.f64(o.jitter); break;
    case 26: io.f64(o.jitterseed); break;
    case 27: io.f64(o.dx0); io.f64(o.dx1); break;
    case 28: io.f64(o.dy0); io.f64(o.dy1); break;
    case 29: case 30: io.byte(o.trans); break;
    case 31: {
        int len = 0;
        io.text(o.fontface, GDL_FACEMAX, len);
        break;
    }
    case 32: io.byte(o.gctype); break;
    case 33: io.byte(o.usepens); break;
    default: break;  // 0, 5, 9, 15 and numbers above 33: no operand
    }
}

// Walks the operands of opcode op; false when op is none of the stream's (129 is the
// decoder's own).
template <class IO>
bool gdl_operands(IO& io, goptdf& o, int op) {
    switch (op) {
    case 0:
        io.i16(o.x);
        io.i16(o.y);
        io.f64(o.dx);
        io.f64(o.dy);
        io.byte(o.r);
        io.byte(o.g);
        io.byte(o.b);
        return true;
    case 15: case 54: case 55: case 59: case 60: case 144: case 145:
        return true;
    case 48: case 51:
        io.pt(o.x0, o.y0);
        io.pt(o.x1, o.y1);
        return true;
    case 49: case 57:
        io.pt(o.x1, o.y1);
        return true;
    case 50: case 52: case 58:
        io.pt(o.x0, o.y0);
        return true;
    case 53:
        io.i32(o.time);
        return true;
    case 56:
        io.text(o.tstring, GDL_TEXTMAX, o.tlen);
        return true;
    case 61:
        io.pt(o.x0, o.y0);
        io.xsize(o.radius);
        return true;
    case 146:
        io.i16(o.id);
        io.i16(o.xvar);
        io.i16(o.yvar);
        io.lpt(o.gb.xmin, o.gb.ymin);
        io.lpt(o.gb.xmax, o.gb.ymax);
        return true;
    case 147: case 149:
        io.i16(o.id);
        io.i16(o.xvar);
        io.i16(o.yvar);
        return true;
    case 148:
        io.byte(o.subop);
        gdl_register_operands(io, o, o.subop);
        return true;
    case 150:
        io.pt(o.x0, o.y0);
        io.text(o.tstring, GDL_TEXTMAX, o.tlen);
        return true;
    case 151:
        io.pt(o.x0, o.y0);
        io.xsize(o.radius);
        io.f64(o.da0);
        io.f64(o.da1);
        return true;
    case 152: {
        io.i16(o.id);
        io.i16(o.xvar);
        io.i16(o.yvar);
        io.i16(o.vvar);
        int len = 0;
        io.text(o.fmt, GDL_FMTMAX, len);
        return true;
    }
    case 153:
        io.i16(o.id);
        io.i16(o.xvar);
        io.i16(o.yvar);
        io.i16(o.vvar);
        io.opaque(o.ptr);
        return true;
    case 154:
        io.i16(o.id);
        io.i16(o.xvar);
        io.i16(o.yvar);
        io.i16(o.wvar);
        io.f64(o.scale);
        return true;
    default:
        return false;
    }
}

}  // namespace dorir
