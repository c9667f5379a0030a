/*
 * Maps an EMF record type to the Shape of its parameters, so that records sharing one layout can
 * be decoded by one routine. Any type not listed, including ones that may exist in files, gives
 * Shape::Unknown, and the caller decides what to do with those.
 */
#include "platform/EmfShape.h"

#include "platform/EmfFormat.h"

namespace sg::emf {

Shape ShapeOf(std::uint32_t type) {
    switch (type) {
    case EMR_HEADER: return Shape::Header;
    case EMR_EOF: return Shape::Eof;
    case EMR_SAVEDC:
    case EMR_REALIZEPALETTE:
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FLATTENPATH:
    case EMR_WIDENPATH:
    // These records carry nothing after the common type and size fields.
    case EMR_ABORTPATH: return Shape::NoParams;
    case EMR_SETMAPPERFLAGS:
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SETARCDIRECTION:
    case EMR_SETMITERLIMIT:
    case EMR_SELECTCLIPPATH:
    case EMR_SETICMMODE:
    // These records carry one 32-bit value: a mode, colour, object index, flag or level.
    case EMR_SETLAYOUT: return Shape::Value;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_OFFSETCLIPRGN:
    case EMR_MOVETOEX:
    case EMR_LINETO:
    // These records carry two 32-bit numbers, such as a point, an extent or an offset.
    case EMR_SETTEXTJUSTIFICATION: return Shape::Pair;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    // These records carry a rectangle, either for clipping or drawing or as the bounds of a path
    // operation.
    case EMR_STROKEPATH: return Shape::Box;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: return Shape::ScaleExtent;
    case EMR_ROUNDRECT: return Shape::RoundRect;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: return Shape::Arc;
    case EMR_ANGLEARC: return Shape::AngleArc;
    case EMR_SETPIXELV: return Shape::SetPixel;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: return Shape::Transform;
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    // Polygon records with 32-bit points. The 16 variants below store each coordinate in 16 bits,
    // so they need their own shape.
    case EMR_POLYLINETO: return Shape::Poly;
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: return Shape::Poly16;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON: return Shape::PolyPoly;
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: return Shape::PolyPoly16;
    case EMR_POLYDRAW: return Shape::PolyDraw;
    case EMR_POLYDRAW16: return Shape::PolyDraw16;
    case EMR_CREATEPEN: return Shape::CreatePen;
    case EMR_EXTCREATEPEN: return Shape::ExtCreatePen;
    case EMR_CREATEBRUSHINDIRECT: return Shape::CreateBrush;
    case EMR_EXTCREATEFONTINDIRECTW: return Shape::CreateFont;
    case EMR_FILLRGN: return Shape::FillRegion;
    case EMR_EXTSELECTCLIPRGN: return Shape::ClipRegion;
    case EMR_BITBLT: return Shape::BitBlt;
    case EMR_STRETCHBLT:
    case EMR_ALPHABLEND:
    // These three block transfers are decoded as one shape.
    case EMR_TRANSPARENTBLT: return Shape::StretchBlt;
    case EMR_MASKBLT: return Shape::MaskBlt;
    case EMR_STRETCHDIBITS: return Shape::StretchDIBits;
    case EMR_SETDIBITSTODEVICE: return Shape::SetDIBitsToDevice;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: return Shape::TextOut;
    case EMR_SMALLTEXTOUT: return Shape::SmallTextOut;
    case EMR_GDICOMMENT: return Shape::Comment;
    // Unlisted types, including any future ones, are reported as Unknown rather than guessed at.
    default: return Shape::Unknown;
    }
}

}  // namespace sg::emf
