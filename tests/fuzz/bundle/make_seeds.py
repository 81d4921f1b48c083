#!/usr/bin/env python3
"""Writes the seed bundles of the bundle-loader fuzz target into seeds/.

Run from this folder; the seeds are committed, this script only documents how they were made.
"""
import json
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "..", "..", "demo", "experiences", "rotating-cube")


def png(w, h):
    rows = b"".join(b"\x00" + b"".join(bytes((x * 30 % 256, y * 30 % 256, 90)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def black_png(w, h):
    """A 1-bit grey picture: a few kilobytes on disk, w * h * 4 bytes decoded."""
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    rows = (b"\x00" + b"\x00" * ((w + 7) // 8)) * h
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 1, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def wav(frames):
    data = b"\x00\x01" * frames
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 16000, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def glb():
    bin_ = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0) + struct.pack("<3H", 0, 1, 2) + b"\x00\x00"
    doc = {
        "asset": {"version": "2.0"},
        "buffers": [{"byteLength": 42}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                        {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]},
                      {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
    }
    text = json.dumps(doc).encode()
    text += b" " * (-len(text) % 4)
    total = 12 + 8 + len(text) + 8 + len(bin_)
    return (b"glTF" + struct.pack("<II", 2, total) + struct.pack("<I", len(text)) + b"JSON" + text +
            struct.pack("<I", len(bin_)) + b"BIN\x00" + bin_)


def write(name, files, stored=()):
    with zipfile.ZipFile(os.path.join(HERE, "seeds", name), "w") as z:
        for path, data in files.items():
            method = zipfile.ZIP_STORED if path in stored else zipfile.ZIP_DEFLATED
            z.writestr(zipfile.ZipInfo(path), data, compress_type=method)
    # The same files in the target's entry-list form (zipped by the target itself).
    out = bytearray(b"E")
    for path, data in files.items():
        data = data.encode() if isinstance(data, str) else data
        if len(data) > 0xFFFF:
            continue
        out += bytes([len(path)]) + path.encode() + struct.pack("<H", len(data)) + data
    open(os.path.join(HERE, "seeds", name.replace(".zorv", ".entries")), "wb").write(out)


def sample():
    files = {}
    for root, _, names in os.walk(SAMPLE):
        for n in names:
            full = os.path.join(root, n)
            files[os.path.relpath(full, SAMPLE)] = open(full, "rb").read()
    write("sample.zorv", files, stored={"textures/checker.png"})


def everything():
    manifest = {"format": "zorv", "version": 1, "assets": [
        {"name": "Data", "type": "ExperienceInfo", "path": "data.json"},
        {"name": "AnchorForAR", "type": "GameObject", "path": "anchor.json"},
        {"name": "Pic", "type": "Texture2D", "path": "pic.png"},
        {"name": "Tri", "type": "Mesh", "path": "tri.glb"},
        {"name": "Quad", "type": "Mesh", "primitive": "quad"},
        {"name": "Beep", "type": "AudioClip", "path": "beep.wav"},
        {"name": "Target", "type": "TextAsset", "path": "target.bin"},
        {"name": "Mat", "type": "Material", "path": "mat.json"},
        {"name": "Door", "type": "AnimatorController", "path": "door.json"},
        {"name": "Look", "type": "PostProcessProfile", "path": "look.json"},
    ]}
    data = {"arType": 2, "objectTargetFile": {"$asset": "Target"}, "modules": [
        {"$type": "InputOutputModule", "inputOutputSets": [
            {"input": {"$type": "MultiInputSubmodule", "$id": 1, "inputs": [
                {"$type": "DistanceInputSubModule", "distance": 2.5},
                {"$type": "UIButtonInputSubmodule"}]},
             "output": {"$type": "MultiOutputSubmodule", "outputs": [
                 {"$type": "AnimatorIntOutputSubmodule", "behavior": 1, "clamp": True},
                 {"$type": "OpenURLOutputSubmodule"}]}},
            {"input": {"$ref": 1}, "output": {"$type": "HapticOutputSubmodule"}}]},
        {"$type": "LearningStepsModule", "steps": [{"description": "a", "audioClip": {"$asset": "Beep"}}]},
        {"$type": "EnvironmentLightingModule", "skyboxMaterial": {"$asset": "Mat"}},
        {"$type": "PostProcessorModule", "profile": {"$asset": "Look"}},
        {"$type": "QuizModule", "questions": [{"questionText": "q", "choices": [{"text": "c"}]}]},
    ]}
    anchor = {"name": "AnchorForAR", "children": [
        {"name": "A", "$id": "a", "components": [
            {"$type": "SkinnedMeshRenderer", "mesh": {"$asset": "Tri"}, "rootBone": {"$ref": "a"},
             "materials": [{"$asset": "Mat"}]},
            {"$type": "Animator", "controller": {"$asset": "Door"}},
            {"$type": "AudioSource", "clip": {"$asset": "Beep"}},
            {"$type": "Canvas", "renderMode": 2}, {"$type": "SphereCollider"}]}]}
    files = {
        "manifest.json": json.dumps(manifest),
        "data.json": json.dumps(data),
        "anchor.json": json.dumps(anchor),
        "pic.png": png(4, 3),
        "tri.glb": glb(),
        "beep.wav": wav(100),
        "target.bin": b"\x01\x02\x03",
        "mat.json": json.dumps({"shader": "S", "textures": {"_MainTex": {"$asset": "Pic"}},
                                "colors": {"_Color": {"r": 0.5}}}),
        "door.json": json.dumps({"parameters": [{"name": "Go", "type": 3}], "states": [{"name": "A"}]}),
        "look.json": json.dumps({"effects": [{"type": "Bloom", "settings": {"i": 1}}]}),
    }
    write("everything.zorv", files, stored={"pic.png", "tri.glb", "beep.wav", "target.bin"})


def small():
    m = {"format": "zorv", "version": 1, "assets": [{"name": "T", "type": "TextAsset", "path": "t"}]}
    write("small.zorv", {"manifest.json": json.dumps(m), "t": b"x"}, stored={"manifest.json", "t"})


def hostile():
    """Inputs the loader must refuse without harm, kept beside the fuzzer's own finds."""
    out = os.path.join(HERE, "regressions")

    def zipped(name, files, stored=()):
        with zipfile.ZipFile(os.path.join(out, name), "w") as z:
            for path, data in files.items():
                method = zipfile.ZIP_STORED if path in stored else zipfile.ZIP_DEFLATED
                z.writestr(zipfile.ZipInfo(path), data, compress_type=method)

    def manifest(*assets):
        return json.dumps({"format": "zorv", "version": 1, "assets": list(assets)})

    zipped("zip-slip.zorv", {"manifest.json": manifest({"name": "A", "type": "TextAsset", "path": "../a"}),
                             "../a": b"x"})
    zipped("ref-cycle.zorv", {
        "manifest.json": manifest({"name": "Data", "type": "ExperienceInfo", "path": "d.json"}),
        "d.json": json.dumps({"modules": [{"$type": "InputOutputModule", "inputOutputSets": [
            {"input": {"$type": "MultiInputSubmodule", "$id": 1, "inputs": [
                {"$type": "MultiInputSubmodule", "$id": 2, "inputs": [{"$ref": 1}]}]}}]}]})})
    zipped("deep-json.zorv", {
        "manifest.json": manifest({"name": "Data", "type": "ExperienceInfo", "path": "d.json"}),
        "d.json": "[" * 100000})
    zipped("deflate-bomb.zorv", {
        "manifest.json": manifest({"name": "T", "type": "TextAsset", "path": "t"}),
        "t": b"\0" * (80 << 20)})
    # One deflated entry many assets name: each name once inflated it again (40 x 60 MiB).
    zipped("shared-entry-bomb.zorv", {
        "manifest.json": manifest(*({"name": "T%d" % i, "type": "TextAsset", "path": "t"} for i in range(40))),
        "t": b"\0" * (60 << 20)})
    # Pictures whose headers promise far more than their files: 256 MiB decoded from 8 KB, and
    # a 64 MiB picture named 40 times.
    zipped("oversized-picture.zorv", {
        "manifest.json": manifest({"name": "P", "type": "Texture2D", "path": "p.png"}),
        "p.png": black_png(8192, 8192)}, stored={"p.png"})
    zipped("picture-many-names.zorv", {
        "manifest.json": manifest(*({"name": "P%d" % i, "type": "Texture2D", "path": "p.png"} for i in range(40))),
        "p.png": black_png(4096, 4096)}, stored={"p.png"})
    whole = open(os.path.join(HERE, "seeds", "everything.zorv"), "rb").read()
    open(os.path.join(out, "truncated.zorv"), "wb").write(whole[: len(whole) // 2])
    # Central directory claims 2 GB for the first entry.
    cd = whole.find(b"PK\x01\x02")
    big = bytearray(whole)
    big[cd + 20:cd + 28] = struct.pack("<II", 0x7FFFFFF0, 0x7FFFFFF0)
    open(os.path.join(out, "huge-size.zorv"), "wb").write(bytes(big))


if __name__ == "__main__":
    sample()
    everything()
    small()
    hostile()
