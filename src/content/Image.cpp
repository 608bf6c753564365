#include "content/Image.h"

#include <array>

namespace {

using T = TImage;
using P = TPropsOf<T>;
constexpr auto kInt = TPropKind::pkInteger;
constexpr auto kBool = TPropKind::pkBoolean;

constexpr TPropInfo kPictureData[] = {
    {.Name = "Data", .Kind = TPropKind::pkPicture, .Picture = [](void* o) -> TPicture& {
         return *static_cast<TPicture*>(o);
     }}};

}  // namespace

const TClassInfo kPictureClass = {"TPicture", kPictureData};

namespace {

const std::array kProperties = {
    P::Ord<&T::Left>("Left", kInt),
    P::Ord<&T::Top>("Top", kInt),
    P::Ord<&T::Width>("Width", kInt),
    P::Ord<&T::Height>("Height", kInt),
    P::Object<&T::Picture, kPictureClass>("Picture"),
    P::Ord<&T::AutoSize>("AutoSize", kBool),
    P::Ord<&T::Center>("Center", kBool),
    P::Ord<&T::Proportional>("Proportional", kBool),
    P::Ord<&T::Stretch>("Stretch", kBool),
    P::Ord<&T::Transparent>("Transparent", kBool),
    P::Ord<&T::Visible>("Visible", kBool),
};

const TClassInfo kClass = {"TImage", kProperties};

}  // namespace

const TClassInfo& TImage::ClassInfo() const { return kClass; }
