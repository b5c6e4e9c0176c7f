/*
 * Defines the fixed values of the seven advanced painting options: dimensions, quality, style
 * strength, version, view angle, people shot and light. Each value carries its index, a code name,
 * a display label and the request text it contributes. values() lists a group's members in index
 * order. Every value is constinit, so it exists before any dynamic initialization, and values()
 * can be called from other static initializers without ordering problems.
 */
#include "model/paint/ai_paint_option_enums.h"

// Indices run from 0 in declaration order and match each value's place in values(). These request
// texts end in a space, so the next text can be appended directly.
constinit const AiPaintDimensionsModeEnum AiPaintDimensionsModeEnum::square{0, "square", u"1:1", "SQUARE "};
constinit const AiPaintDimensionsModeEnum AiPaintDimensionsModeEnum::portrait{1, "portrait", u"2:3", "PORTRAIT "};
constinit const AiPaintDimensionsModeEnum AiPaintDimensionsModeEnum::landscape{2, "landscape", u"3:2", "LANDSCAPE "};

// The list is a function-local static, built once on the first call with thread-safe
// initialization. It holds pointers to the constants above, so callers can compare values by
// address.
const std::vector<const AiPaintDimensionsModeEnum *> &AiPaintDimensionsModeEnum::values()
{
    static const std::vector<const AiPaintDimensionsModeEnum *> all{&square, &portrait, &landscape};
    return all;
}

// The four quality levels go from general to ultra HD in index order, and each request text ends
// in a space like the dimension texts.
constinit const AiPaintQualityModeEnum AiPaintQualityModeEnum::general{0, "general", u"一般", "--q 0.25 "};
constinit const AiPaintQualityModeEnum AiPaintQualityModeEnum::clear{1, "clear", u"清晰", "--q 0.5 "};
constinit const AiPaintQualityModeEnum AiPaintQualityModeEnum::hd{2, "hd", u"高清", "--q 1 "};
constinit const AiPaintQualityModeEnum AiPaintQualityModeEnum::ultraHd{3, "ultraHd", u"超高清", "--q 2 "};

// The same once-built list, in index order 0 to 3.
const std::vector<const AiPaintQualityModeEnum *> &AiPaintQualityModeEnum::values()
{
    static const std::vector<const AiPaintQualityModeEnum *> all{&general, &clear, &hd, &ultraHd};
    return all;
}

// The four style strengths run from low to very high and use the same space-ended form of request
// text.
constinit const AiPaintArtModeEnum AiPaintArtModeEnum::styleLow{0, "styleLow", u"低强度风格", "--s 50 "};
constinit const AiPaintArtModeEnum AiPaintArtModeEnum::styleMed{1, "styleMed", u"中等强度风格", "--s 100 "};
constinit const AiPaintArtModeEnum AiPaintArtModeEnum::styleHigh{2, "styleHigh", u"高强度风格", "--s 250 "};
constinit const AiPaintArtModeEnum AiPaintArtModeEnum::styleVeryHigh{3, "styleVeryHigh", u"非常高强度风格", "--s 750 "};

const std::vector<const AiPaintArtModeEnum *> &AiPaintArtModeEnum::values()
{
    static const std::vector<const AiPaintArtModeEnum *> all{&styleLow, &styleMed, &styleHigh, &styleVeryHigh};
    return all;
}

// Six of the seven versions contribute a flag with its argument, while nijiJourney contributes a
// plain word; all of them end in a space.
constinit const AiPaintVerModeEnum AiPaintVerModeEnum::mjV6{0, "mjV6", u"MJ V6", "--v 6.0 "};
constinit const AiPaintVerModeEnum AiPaintVerModeEnum::mjV52{1, "mjV52", u"MJ V5.2", "--v 5.2 "};
constinit const AiPaintVerModeEnum AiPaintVerModeEnum::mjV51{2, "mjV51", u"MJ V5.1", "--v 5.1 "};
constinit const AiPaintVerModeEnum AiPaintVerModeEnum::nijiV6{3, "nijiV6", u"Niji V6", "--niji 6 "};
constinit const AiPaintVerModeEnum AiPaintVerModeEnum::nijiV5{4, "nijiV5", u"Niji V5", "--niji 5 "};
constinit const AiPaintVerModeEnum AiPaintVerModeEnum::nijiV4{5, "nijiV4", u"Niji V4", "--niji 4 "};
constinit const AiPaintVerModeEnum AiPaintVerModeEnum::nijiJourney{6, "nijiJourney", u"Niji Journey", "NIJI_JOURNEY "};

// Seven entries, in index order 0 to 6.
const std::vector<const AiPaintVerModeEnum *> &AiPaintVerModeEnum::values()
{
    static const std::vector<const AiPaintVerModeEnum *> all{&mjV6, &mjV52, &mjV51, &nijiV6, &nijiV5, &nijiV4, &nijiJourney};
    return all;
}

// The descriptive groups from here on end their request texts in a comma and a space. For example,
// wideView's text followed by coldLight's gives "Wide view, Cold light, ".
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::wideView{0, "wideView", u"宽视角", "Wide view, "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::birdView{1, "birdView", u"鸟瞰视角", "Aerial view, "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::topView{2, "topView", u"顶视角", "Top view, "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::upview{3, "upview", u"仰视角", "Upview, "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::frontView{4, "frontView", u"正面视角", "Front view, "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::headshot{5, "headshot", u"头部特写", "Headshot, "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::ultrawideshot{6, "ultrawideshot", u"超广角视角", "Ultrawideshot, "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::mediumShot{7, "mediumShot", u"中景", "Medium Shot(MS), "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::longShot{8, "longShot", u"远景", "Long Shot(LS), "};
constinit const AiPaintAngleModeEnum AiPaintAngleModeEnum::depthOfField{9, "depthOfField", u"景深", "depth offield(dof), "};

// Ten angles, in index order 0 to 9.
const std::vector<const AiPaintAngleModeEnum *> &AiPaintAngleModeEnum::values()
{
    static const std::vector<const AiPaintAngleModeEnum *> all{&wideView, &birdView, &topView, &upview, &frontView, &headshot, &ultrawideshot, &mediumShot, &longShot, &depthOfField};
    return all;
}

// Seven people shots, from face shot to extra long shot, each ending in the same comma separator.
constinit const AiPaintPeopleShotModeEnum AiPaintPeopleShotModeEnum::faceShot{0, "faceShot", u"脸部特写", "Face Shot (VCU), "};
constinit const AiPaintPeopleShotModeEnum AiPaintPeopleShotModeEnum::bigCloseUp{1, "bigCloseUp", u"大特写", "Big Close-Up(BCU), "};
constinit const AiPaintPeopleShotModeEnum AiPaintPeopleShotModeEnum::closeUp{2, "closeUp", u"特写", "Close-Up(CU), "};
constinit const AiPaintPeopleShotModeEnum AiPaintPeopleShotModeEnum::waistShot{3, "waistShot", u"腰部以上", "Waist Shot(WS), "};
constinit const AiPaintPeopleShotModeEnum AiPaintPeopleShotModeEnum::kneeShot{4, "kneeShot", u"膝盖以上", "KneeShot(KS), "};
constinit const AiPaintPeopleShotModeEnum AiPaintPeopleShotModeEnum::fullLengthShot{5, "fullLengthShot", u"全身照", "Full Length Shot(FLS), "};
constinit const AiPaintPeopleShotModeEnum AiPaintPeopleShotModeEnum::extraLongShot{6, "extraLongShot", u"极远景", "Extra Long Shot(ELS), "};

const std::vector<const AiPaintPeopleShotModeEnum *> &AiPaintPeopleShotModeEnum::values()
{
    static const std::vector<const AiPaintPeopleShotModeEnum *> all{&faceShot, &bigCloseUp, &closeUp, &waistShot, &kneeShot, &fullLengthShot, &extraLongShot};
    return all;
}

// Nine lights with the same comma separator; the capitalisation of the request texts varies from
// value to value.
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::coldLight{0, "coldLight", u"冷光", "Cold light, "};
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::warmLight{1, "warmLight", u"暖光", "Warm light, "};
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::hardLighting{2, "hardLighting", u"硬光", "hard lighting, "};
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::dramaticLight{3, "dramaticLight", u"戏剧性光线", "Dramatic light, "};
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::reflectionLight{4, "reflectionLight", u"反射光", "reflection light, "};
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::mistyFoggy{5, "mistyFoggy", u"薄雾", "Misty foggy, "};
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::naturalLight{6, "naturalLight", u"自然光", "Natural light, "};
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::sunLight{7, "sunLight", u"阳光", "Sun light, "};
constinit const AiPaintLightModeEnum AiPaintLightModeEnum::moody{8, "moody", u"情绪化", "moody, "};

// Nine entries. A new value needs the next free index and a place at the matching position in this
// list.
const std::vector<const AiPaintLightModeEnum *> &AiPaintLightModeEnum::values()
{
    static const std::vector<const AiPaintLightModeEnum *> all{&coldLight, &warmLight, &hardLighting, &dramaticLight, &reflectionLight, &mistyFoggy, &naturalLight, &sunLight, &moody};
    return all;
}
