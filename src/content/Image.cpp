/*
 * Lists the stored properties of TImage, with its picture as a nested class of one property, so
 * that "Picture.Data" is resolved in two steps: first to the TPicture member, then to its data.
 */
#include "content/Image.h"

#include <array>

namespace {

using P = TPropsOf<TImage>;
constexpr auto kInt = TPropKind::pkInteger;
constexpr auto kBool = TPropKind::pkBoolean;

constexpr TPropInfo kPictureData[] = {
    {.Name = "Data", .Kind = TPropKind::pkPicture, .Picture = [](void* o) -> TPicture& {
         // By this step the object passed in is the TPicture itself, not the TImage around it, so
         // the cast must stay to TPicture.
         return *static_cast<TPicture*>(o);
     }}};

}  // namespace

const TClassInfo kPictureClass = {"TPicture", kPictureData};

namespace {

const std::array kProperties = {
    P::Ord<&TImage::Left>("Left", kInt),
    P::Ord<&TImage::Top>("Top", kInt),
    P::Ord<&TImage::Width>("Width", kInt),
    P::Ord<&TImage::Height>("Height", kInt),
    P::Object<&TImage::Picture, kPictureClass>("Picture"),
    P::Ord<&TImage::AutoSize>("AutoSize", kBool),
    P::Ord<&TImage::Center>("Center", kBool),
    P::Ord<&TImage::Proportional>("Proportional", kBool),
    P::Ord<&TImage::Stretch>("Stretch", kBool),
    P::Ord<&TImage::Transparent>("Transparent", kBool),
    P::Ord<&TImage::Visible>("Visible", kBool),
};

const TClassInfo kClass = {"TImage", kProperties};

}  // namespace

const TClassInfo& TImage::ClassInfo() const { return kClass; }
