#!/usr/bin/env python3
"""The package's bill of materials, as an administrator's tool reads it: CycloneDX 1.5 JSON that
names every third-party part the package ships, each with the version the build used (Debian's
package, the pinned npm package) and a licence, and whose licence texts lie in the package.

    sbom_test.py PACKAGE_FOLDER ICONS_VERSION
"""
import json
import os
import re
import subprocess
import sys
import unittest
from urllib.parse import quote

PACKAGE, ICONS_VERSION = sys.argv[1:3]
SBOM = os.path.join(PACKAGE, "sbom.cdx.json")

# What ships inside the modules or beside them, and where its version comes from: every module
# carries the C++ and MinGW-w64 runtimes statically; the application library compiles in the
# glyph rasteriser and the JSON library; the fonts are the npm package's.
SHIPPED = [
    ("libstdc++", "g++-mingw-w64-x86-64-posix", "tarvik_agent.exe"),
    ("libgcc", "gcc-mingw-w64-x86-64-posix", "tarvik_agent.exe"),
    ("winpthreads", "mingw-w64-x86-64-dev", "tarvik_agent.exe"),
    ("mingw-w64-runtime", "mingw-w64-x86-64-dev", "ui_engine.dll"),
    ("stb_truetype", "libstb-dev", "data/app.so"),
    ("nlohmann-json", "nlohmann-json3-dev", "data/app.so"),
]
COMPONENT_TYPES = {"application", "framework", "library", "container", "platform", "operating-system",
                   "device", "device-driver", "firmware", "file", "machine-learning-model", "data"}


def debian_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], check=True, capture_output=True,
                          text=True).stdout


class BillOfMaterials(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SBOM, encoding="utf-8") as f:
            cls.document = json.load(f)
        cls.components = {c["name"]: c for c in cls.document.get("components", [])}

    def test_is_a_cyclonedx_document(self):
        document = self.document
        self.assertEqual(document["bomFormat"], "CycloneDX")
        self.assertEqual(document["specVersion"], "1.5")
        self.assertRegex(document["serialNumber"], r"^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
        self.assertIsInstance(document["version"], int)
        self.assertRegex(document["metadata"]["timestamp"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(document["metadata"]["component"]["name"], "Tarvik Agent")
        references = set()
        for component in document["components"]:
            with self.subTest(component.get("name")):
                self.assertIn(component["type"], COMPONENT_TYPES)
                self.assertTrue(component["name"] and component["version"])
                self.assertNotIn(component["bom-ref"], references, "bom-ref must be unique")
                references.add(component["bom-ref"])
                for licence in component["licenses"]:
                    self.assertTrue("expression" in licence or "id" in licence.get("license", {}), licence)
                self.assertRegex(component["purl"], r"^pkg:(deb|npm)/[^ ]+$")
        dependencies = document["dependencies"][0]
        self.assertEqual(dependencies["ref"], document["metadata"]["component"]["bom-ref"])
        self.assertEqual(set(dependencies["dependsOn"]), references)

    def test_names_each_shipped_part_at_the_version_the_build_used(self):
        for name, package, module in SHIPPED:
            with self.subTest(name):
                self.assertIn(name, self.components)
                component = self.components[name]
                self.assertIn(debian_version(package), component["version"].split(" "))
                self.assertIn(f"pkg:deb/debian/{quote(package, safe='')}@", component["purl"])
                self.assertTrue(component["licenses"])
                ships_in = [p["value"] for p in component["properties"] if p["name"] == "tarvik:ships-in"]
                self.assertIn(module, ships_in[0].split(", "))

    def test_names_the_icon_fonts_beside_the_program(self):
        fonts = self.components.get("material-icons")
        self.assertIsNotNone(fonts)
        self.assertEqual(fonts["version"], ICONS_VERSION)
        self.assertEqual(fonts["licenses"], [{"expression": "Apache-2.0"}])
        for name in os.listdir(os.path.join(PACKAGE, "data", "assets", "fonts")):
            if name.endswith(".ttf"):
                self.assertIn(f"data/assets/fonts/{name}", fonts["description"])

    def test_every_licence_text_it_names_ships_beside_it(self):
        for component in self.components.values():
            texts = [p["value"] for p in component["properties"] if p["name"] == "tarvik:licence-text"]
            with self.subTest(component["name"]):
                self.assertTrue(texts, "no licence text")
                for text in texts:
                    path = os.path.join(PACKAGE, text)
                    self.assertTrue(os.path.isfile(path), path)
                    self.assertGreater(os.path.getsize(path), 0, path)

    def test_shipped_licence_texts_are_those_of_the_parts(self):
        # Debian's copyright files, whole: each holds the licence terms of its package.
        for name, package, _ in SHIPPED:
            component = self.components.get(name)
            if component is None:
                continue
            with self.subTest(name):
                text = [p["value"] for p in component["properties"] if p["name"] == "tarvik:licence-text"][0]
                with open(os.path.join(PACKAGE, text), "rb") as shipped, \
                        open(os.path.realpath(f"/usr/share/doc/{package}/copyright"), "rb") as debian:
                    self.assertEqual(shipped.read(), debian.read())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
