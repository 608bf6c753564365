#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "content/CommaList.h"
#include "content/PropertyTable.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

// The saver settings record: what the authoring tool decided about one slideshow. Every
// field below is a stored property, in stored order (see the table in SettingsRecord.cpp); the
// comma-list properties are string lists whose stored form is their comma text.
class TSSFileLocations final : public TStoredObject {
  public:
    std::string Text;
    TFont TextFont;
    TColor Background = clBlack;
    bool lRandomStyle = false;
    bool lRandomPic = false;
    bool lClearOldImage = false;
    bool lStretch = false;
    std::int32_t Interval = 0;
    std::int32_t SoundRandom = 0;
    bool lSoundLoop = false;
    bool lMute = false;
    bool lExitMouseMove = false;
    bool lExitMouseClick = false;
    bool lExitKeyPress = false;
    bool lShowMouseCursor = false;
    bool lExitFSCommandQuit = false;
    std::string Title;
    std::string Author;
    std::string Email;
    std::string Web;
    std::string Ver;
    std::string LogoFileName;
    std::int32_t LogoLayout = 0;
    bool LogoTransprent = false;  // sic: the stored name lacks an "a"
    std::int32_t LogoFilePosition = 0;
    std::int32_t HookPosition = 0;
    std::int32_t HookSize = 0;
    TStringList EffectCommaList;
    TStringList PicCommaList;
    TStringList PicFileNamesCommaList;
    TStringList SndCommaList;
    TStringList SndFileNamesCommaList;
    TStringList SndSizesCommaList;
    TStringList FlashCommaList;
    TStringList FlashFileNamesCommaList;
    TStringList FlashSizesCommaList;
    TStringList DescriptCommaList;

    const TClassInfo& ClassInfo() const override;

    // Indexed access; an index outside the accessor's own list throws
    // EListError("Index is out of bounds"). Items that are no integer read as 0.
    std::int32_t EffectCount() const { return Count(EffectCommaList); }
    std::int32_t GetEffect(std::int32_t index) const;
    std::int32_t PicCount() const { return Count(PicCommaList); }
    std::int32_t GetPicOffset(std::int32_t index) const;
    void SetPicOffset(std::int32_t index, std::int32_t value);
    std::int32_t SndCount() const { return Count(SndCommaList); }
    std::int32_t GetSndOffset(std::int32_t index) const;
    std::string GetSndFileName(std::int32_t index) const;
    std::int32_t GetSndSize(std::int32_t index) const;
    std::int32_t FlashCount() const { return Count(FlashCommaList); }
    std::int32_t GetFlashOffset(std::int32_t index) const;
    std::string GetFlashFileName(std::int32_t index) const;
    std::int32_t GetFlashSize(std::int32_t index) const;

  private:
    static std::int32_t Count(const TStringList& list) {
        return static_cast<std::int32_t>(list.size());
    }
};

// dir and name joined with one separator between them ("\\" on Windows, "/" elsewhere).
std::string JoinDirFile(std::string_view dir, std::string_view name);
