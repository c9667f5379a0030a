/*
 * Gives the record number that a Record value is written with. Types that stand for a single
 * record return a fixed number. Types shared by several records return the number kept in their
 * type field.
 */
#include "platform/metafile/EmfRecords.h"

namespace sg::emf {

namespace {

// For the listed types, overload resolution picks these non-template overloads over the template.
// Every other variant alternative must have a type member, or the visit does not compile.
struct TypeVisitor {
    std::uint32_t operator()(const Eof&) const { return EMR_EOF; }
    std::uint32_t operator()(const RoundRect&) const { return EMR_ROUNDRECT; }
    std::uint32_t operator()(const AngleArc&) const { return EMR_ANGLEARC; }
    std::uint32_t operator()(const SetPixel&) const { return EMR_SETPIXELV; }
    std::uint32_t operator()(const CreatePen&) const { return EMR_CREATEPEN; }
    std::uint32_t operator()(const ExtCreatePen&) const { return EMR_EXTCREATEPEN; }
    std::uint32_t operator()(const CreateBrush&) const { return EMR_CREATEBRUSHINDIRECT; }
    std::uint32_t operator()(const CreateFont&) const { return EMR_EXTCREATEFONTINDIRECTW; }
    std::uint32_t operator()(const StretchDIBits&) const { return EMR_STRETCHDIBITS; }
    std::uint32_t operator()(const SetDIBitsToDevice&) const { return EMR_SETDIBITSTODEVICE; }
    std::uint32_t operator()(const SmallTextOut&) const { return EMR_SMALLTEXTOUT; }
    std::uint32_t operator()(const Comment&) const { return EMR_GDICOMMENT; }
    template <typename T>
    std::uint32_t operator()(const T& record) const {
        return record.type;
    }
};

}  // namespace

std::uint32_t TypeOf(const Record& record) { return std::visit(TypeVisitor{}, record); }

}  // namespace sg::emf
