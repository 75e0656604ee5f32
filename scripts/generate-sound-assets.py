#!/usr/bin/env python3
"""Writes the sound registry's data and its small generated clips under assets/Audio.

The registry names every sound that code plays (services/SoundsEnum.h) plus the common interface
sounds of the audio configuration. The clips are short tones (8-bit mono, 11025 Hz) so that the
repository stays small; replace a clip file to give a sound its real recording.

Run from anywhere: python3 scripts/generate-sound-assets.py
"""
import json
import math
import os
import re
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AUDIO = os.path.join(ROOT, "assets", "Audio")
CLIPS = os.path.join(AUDIO, "Clips")
RATE = 11025

# Second keys that are folders of their own (the rest of a path is the sound's key).
SUBFOLDERS = {
    "citysmash": {"destructable", "fireworks"},
    "dropdown": {"PlatsAndHazards", "Walrus"},
    "dunkmaster": {"ball", "hoop", "Score", "shotclock", "SpringBoard"},
    "rolljump": {"booster", "bounce", "misc"},
    "shared": {"audience", "chicken", "goose", "pickup", "pinatas", "powerup"},
    "throwhit": {"chef", "knife", "umbrella"},
}
RANDOM_SET_MEMBERS = 3
EXTRA_SOUNDS = ["gui_button_confirm", "gui_button_close", "gui_tab_switch"]


def sounds_enum():
    text = open(os.path.join(ROOT, "services", "SoundsEnum.h")).read()
    return re.findall(r'static constexpr std::string_view (\w+) = "([^"]+)";', text)


def write_wav(name, samples):
    data = bytes(max(0, min(255, int(128 + s * 100))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE, 1, 8)
    header += b"data" + struct.pack("<I", len(data))
    with open(os.path.join(CLIPS, name + ".wav"), "wb") as f:
        f.write(header + data)
    return "Audio/Clips/" + name + ".wav"


def tone(seconds, notes, fade=0.01):
    n = int(seconds * RATE)
    per = n // len(notes)
    out = []
    for i in range(n):
        f = notes[min(i // per, len(notes) - 1)]
        t = i / RATE
        env = min(1.0, t / fade, (seconds - t) / fade)
        out.append(env * math.sin(2 * math.pi * f * t))
    return out


def make_clips():
    os.makedirs(CLIPS, exist_ok=True)
    clips = {
        "music": write_wav("music", tone(2.0, [262, 330, 392, 523, 392, 330, 294, 247])),
        "jingle": write_wav("jingle", tone(1.2, [523, 659, 784, 1047])),
        "loop": write_wav("loop", tone(1.0, [220])),
    }
    for k in range(8):
        clips["blip%d" % (k + 1)] = write_wav("blip%d" % (k + 1), tone(0.12, [440 * 2 ** (k / 4)]))
    return clips


def clip_for(path, clips):
    low = path.lower()
    if "music" in low:
        return clips["music"]
    if any(w in low for w in ("jingle", "gameover", "levelcomplete", "logo_", "tournament_win", "start_challenge",
                              "start_practice", "win_jingle")):
        return clips["jingle"]
    if any(w in low for w in ("loop", "rolling", "idle", "rotation", "running", "pressure", "magnethum")):
        return clips["loop"]
    return clips["blip%d" % (zlib.crc32(path.encode()) % 8 + 1)]


def culture_key(key):
    return ([(300 + ord(c.lower())) if c.isalpha() else (200 + ord(c)) if c.isdigit() else ord(c) for c in key],
            [c.isupper() for c in key])


def build_tree():
    tree = {}  # key -> ("folder"|"set", dict) or ("sound", fullPath)

    def folder(node, key, kind="folder"):
        if key not in node:
            node[key] = (kind, {})
        return node[key][1]

    random_sets = []
    for name, path in sounds_enum():
        parts = path.split("_")
        top = folder(tree, parts[0])
        rest = parts[1:]
        if len(rest) > 1 and rest[0] in SUBFOLDERS.get(parts[0], ()):
            top = folder(top, rest[0])
            rest = rest[1:]
        key = "_".join(rest)
        if name.startswith("RS_"):
            members = folder(top, key, "set")
            random_sets.append(path)
            for m in range(1, RANDOM_SET_MEMBERS + 1):
                members[str(m)] = ("sound", path + "_" + str(m))
        else:
            top[key] = ("sound", path)
    for path in EXTRA_SOUNDS:
        parts = path.split("_")
        folder(tree, parts[0])["_".join(parts[1:])] = ("sound", path)
    return tree


def flatten(tree, clips):
    records = []
    order = {"folder": 0, "set": 1, "sound": 2}

    def visit(kind, key, full, children):
        index = len(records)
        record = {"type": order[kind], "dFullPath": full, "key": key, "sound": "", "numChildren": 0,
                  "childIndexes": [], "isFolded": True, "caption": "", "isCaptionFolded": True}
        records.append(record)
        if kind == "sound":
            record["sound"] = clip_for(full, clips)
            return index
        items = sorted(children.items(), key=lambda kv: (order[kv[1][0]], culture_key(kv[0])))
        record["numChildren"] = len(items)
        for child_key, (child_kind, value) in items:
            child_full = child_key if not full else full + "_" + child_key
            sub = value if child_kind != "sound" else None
            record["childIndexes"].append(visit(child_kind, child_key, child_full, sub))
        return index

    visit("folder", "", "", tree)
    return records


def main():
    clips = make_clips()
    records = flatten(build_tree(), clips)
    with open(os.path.join(AUDIO, "SoundRegistry.json"), "w") as f:
        # One record a line keeps the file readable and its diffs small; members at their defaults
        # (no clip, no children, folded, no caption) are left out.
        defaults = {"sound": "", "numChildren": 0, "childIndexes": [], "isFolded": True, "caption": "",
                    "isCaptionFolded": True}
        lines = [json.dumps({k: v for k, v in r.items() if defaults.get(k, object()) != v}, separators=(",", ":"))
                 for r in records]
        f.write("[\n" + ",\n".join(lines) + "\n]\n")
    print("%d records, %d clips" % (len(records), len(clips)))


if __name__ == "__main__":
    main()
