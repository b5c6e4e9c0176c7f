/*
 * Defines the nineteen style values, each with its display word and the asset path of its tile
 * picture, plus a reverse lookup from a text holding a style name to that style's display word.
 * The values carry no request text. Their index runs 0 to 18 in the same order that values() lists
 * them, and that order is also the one the lookup tries.
 */
#include "model/paint/ai_paint_style_mode_enum.h"

// constinit gives constant initialization, so the addresses stored by values() point at finished
// objects even when another file's static initializer calls it.
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::cyberpunk{0, "cyberpunk", u"赛博朋克",
                                                     "assets/images/paint_style_icon_bopengke.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::star{1, "star", u"星际",
                                                     "assets/images/paint_style_icon_xingji.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::anime{2, "anime", u"动漫",
                                                     "assets/images/paint_style_icon_dongman.png"};
// Its name holds "Manga" with a capital M, so the case-sensitive lookup does not match manga
// inside it, and a text naming it matches here first anyway because it precedes manga.
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::japaneseComicsManga{3, "japaneseComicsManga", u"日本漫画",
                                                     "assets/images/paint_style_icon_ribenmanhua.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::inkWashPaintingStyle{4, "inkWashPaintingStyle", u"水墨画",
                                                     "assets/images/paint_style_icon_shuimohua.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::landscape{5, "landscape", u"风景画",
                                                     "assets/images/paint_style_icon_fengjing.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::illustration{6, "illustration", u"插画",
                                                     "assets/images/paint_style_icon_chahua.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::manga{7, "manga", u"漫画",
                                                     "assets/images/paint_style_icon_manhua.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::modernOrganic{8, "modernOrganic", u"现代自然",
                                                     "assets/images/paint_style_icon_xiandaiziran.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::genesis{9, "genesis", u"创世纪",
                                                     "assets/images/paint_style_icon_chuangshiji.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::posterstyle{10, "posterstyle", u"海报风格",
                                                     "assets/images/paint_style_icon_haibaofengge.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::surrealism{11, "surrealism", u"超现实主义",
                                                     "assets/images/paint_style_icon_chaoxianshizhuyi.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::sketch{12, "sketch", u"素描",
                                                     "assets/images/paint_style_icon_sumiao.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::watercolorPainting{13, "watercolorPainting", u"水彩画",
                                                     "assets/images/paint_style_icon_shuicaihua.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::cubism{14, "cubism", u"立体主义",
                                                     "assets/images/paint_style_icon_litizhuyi.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::blackAndWhite{15, "blackAndWhite", u"黑白",
                                                     "assets/images/paint_style_icon_heibai.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::fmPhotography{16, "fmPhotography", u"胶片摄影",
                                                     "assets/images/paint_style_icon_jiaopiansheyingfeng.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::cinematic{17, "cinematic", u"电影化",
                                                     "assets/images/paint_style_icon_dianyinghua.png"};
constinit const AiPaintStyleModeEnum AiPaintStyleModeEnum::clearFacialFeatures{18, "clearFacialFeatures", u"清晰的面部",
                                                     "assets/images/paint_style_icon_mianbutezheng.png"};

// The list is built once on the first call and kept. Its order decides which style wins when a
// text names more than one.
const std::vector<const AiPaintStyleModeEnum *> &AiPaintStyleModeEnum::values()
{
    static const std::vector<const AiPaintStyleModeEnum *> all{
        &cyberpunk, &star, &anime, &japaneseComicsManga, &inkWashPaintingStyle, &landscape, &illustration,
        &manga, &modernOrganic, &genesis, &posterstyle, &surrealism, &sketch, &watercolorPainting, &cubism,
        &blackAndWhite, &fmPhotography, &cinematic, &clearFacialFeatures
    };
    return all;
}

// Styles are tried in list order, not in the order their names appear in the text. For "anime,
// cyberpunk" the result is the display word of cyberpunk, because cyberpunk comes first. Matching
// is by substring, so a name buried inside a longer word still selects that style.
QString AiPaintStyleModeEnum::getNameByInput(const QString &text)
{
    for (const AiPaintStyleModeEnum *value : values()) {
        if (text.contains(value->name()))
            return value->getStr();
    }
    // The result is empty when no name occurs, which includes an empty text.
    return QString();
}
