#!/usr/bin/python3
"""Makes the "Brivano Bangla" faces from the shipped Noto Sans Bengali ones (needs fontTools).

The faces hold the Bangla block only (with the danda, ZWNJ, ZWJ and the dotted circle) and the
vertical metrics of Noto Sans. Listed first among the application's families, they shape every
Bangla run through the Bangla OpenType tables, while spaces, Latin letters, digits and punctuation
fall through to Noto Sans: an English text keeps the metrics of Noto Sans, and Qt finds no face
without Bangla tables ahead of the Bangla one.

Run from this folder: python3 make_bangla_face.py
"""
from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Brivano Bangla"
BANGLA = list(range(0x0980, 0x0A00)) + [0x0964, 0x0965, 0x200C, 0x200D, 0x25CC]

for style in ("Regular", "Bold"):
    font = TTFont(f"NotoSansBengali-{style}.ttf")
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=BANGLA)
    subsetter.subset(font)

    latin = TTFont(f"NotoSans-{style}.ttf")
    for field in ("ascent", "descent", "lineGap"):
        setattr(font["hhea"], field, getattr(latin["hhea"], field))
    for field in ("sTypoAscender", "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent"):
        setattr(font["OS/2"], field, getattr(latin["OS/2"], field))

    postscript = FAMILY.replace(" ", "") + "-" + style
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID == 4:
            record.string = f"{FAMILY} {style}"
        elif record.nameID in (3, 6):
            record.string = postscript
    font.save(f"BrivanoBangla-{style}.ttf")
