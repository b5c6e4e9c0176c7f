#pragma once

#include "model/paint/ai_paint_enum_interface.h"

// The painting options whose values only carry a display text and a request text.

// The blend dimensions ("比例" of the blend tab); the request text is the "dimensions" key. Each request text ends with " ".
class AiPaintDimensionsModeEnum final : public AiPaintEnumValue<AiPaintDimensionsModeEnum>
{
public:
    static const AiPaintDimensionsModeEnum square;
    static const AiPaintDimensionsModeEnum portrait;
    static const AiPaintDimensionsModeEnum landscape;

    static const std::vector<const AiPaintDimensionsModeEnum *> &values();

private:
    using AiPaintEnumValue::AiPaintEnumValue;
};

// The quality ("画质"). Each request text ends with " ".
class AiPaintQualityModeEnum final : public AiPaintEnumValue<AiPaintQualityModeEnum>
{
public:
    static const AiPaintQualityModeEnum general;
    static const AiPaintQualityModeEnum clear;
    static const AiPaintQualityModeEnum hd;
    static const AiPaintQualityModeEnum ultraHd;

    static const std::vector<const AiPaintQualityModeEnum *> &values();

private:
    using AiPaintEnumValue::AiPaintEnumValue;
};

// The art strength ("艺术程度"). Each request text ends with " ".
class AiPaintArtModeEnum final : public AiPaintEnumValue<AiPaintArtModeEnum>
{
public:
    static const AiPaintArtModeEnum styleLow;
    static const AiPaintArtModeEnum styleMed;
    static const AiPaintArtModeEnum styleHigh;
    static const AiPaintArtModeEnum styleVeryHigh;

    static const std::vector<const AiPaintArtModeEnum *> &values();

private:
    using AiPaintEnumValue::AiPaintEnumValue;
};

// The model version ("模型版本"). Each request text ends with " ".
class AiPaintVerModeEnum final : public AiPaintEnumValue<AiPaintVerModeEnum>
{
public:
    static const AiPaintVerModeEnum mjV6;
    static const AiPaintVerModeEnum mjV52;
    static const AiPaintVerModeEnum mjV51;
    static const AiPaintVerModeEnum nijiV6;
    static const AiPaintVerModeEnum nijiV5;
    static const AiPaintVerModeEnum nijiV4;
    static const AiPaintVerModeEnum nijiJourney;

    static const std::vector<const AiPaintVerModeEnum *> &values();

private:
    using AiPaintEnumValue::AiPaintEnumValue;
};

// The camera angle ("视角"). Each request text ends with ", ".
class AiPaintAngleModeEnum final : public AiPaintEnumValue<AiPaintAngleModeEnum>
{
public:
    static const AiPaintAngleModeEnum wideView;
    static const AiPaintAngleModeEnum birdView;
    static const AiPaintAngleModeEnum topView;
    static const AiPaintAngleModeEnum upview;
    static const AiPaintAngleModeEnum frontView;
    static const AiPaintAngleModeEnum headshot;
    static const AiPaintAngleModeEnum ultrawideshot;
    static const AiPaintAngleModeEnum mediumShot;
    static const AiPaintAngleModeEnum longShot;
    static const AiPaintAngleModeEnum depthOfField;

    static const std::vector<const AiPaintAngleModeEnum *> &values();

private:
    using AiPaintEnumValue::AiPaintEnumValue;
};

// The person shot size ("人物镜头"). Each request text ends with ", ".
class AiPaintPeopleShotModeEnum final : public AiPaintEnumValue<AiPaintPeopleShotModeEnum>
{
public:
    static const AiPaintPeopleShotModeEnum faceShot;
    static const AiPaintPeopleShotModeEnum bigCloseUp;
    static const AiPaintPeopleShotModeEnum closeUp;
    static const AiPaintPeopleShotModeEnum waistShot;
    static const AiPaintPeopleShotModeEnum kneeShot;
    static const AiPaintPeopleShotModeEnum fullLengthShot;
    static const AiPaintPeopleShotModeEnum extraLongShot;

    static const std::vector<const AiPaintPeopleShotModeEnum *> &values();

private:
    using AiPaintEnumValue::AiPaintEnumValue;
};

// The light ("灯光"). Each request text ends with ", ".
class AiPaintLightModeEnum final : public AiPaintEnumValue<AiPaintLightModeEnum>
{
public:
    static const AiPaintLightModeEnum coldLight;
    static const AiPaintLightModeEnum warmLight;
    static const AiPaintLightModeEnum hardLighting;
    static const AiPaintLightModeEnum dramaticLight;
    static const AiPaintLightModeEnum reflectionLight;
    static const AiPaintLightModeEnum mistyFoggy;
    static const AiPaintLightModeEnum naturalLight;
    static const AiPaintLightModeEnum sunLight;
    static const AiPaintLightModeEnum moody;

    static const std::vector<const AiPaintLightModeEnum *> &values();

private:
    using AiPaintEnumValue::AiPaintEnumValue;
};
