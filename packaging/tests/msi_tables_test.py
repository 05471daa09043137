#!/usr/bin/env python3
"""The installer as msiinfo reads it: product, version, maker, upgrade code, per-user scope, the
installation folder, the shortcut, the upgrade rules and one File row for every packaged file.

    msi_tables_test.py PACKAGE.msi PACKAGE_FOLDER VERSION
"""
import os
import subprocess
import sys
import unittest

MSI, PACKAGE, VERSION = sys.argv[1:4]
UPGRADE_CODE = "{8DA5564C-458B-466F-AA2F-331A2FBBBD55}"

# msidbUpgradeAttributes*
ONLY_DETECT = 0x2
VERSION_MIN_INCLUSIVE = 0x100
VERSION_MAX_INCLUSIVE = 0x200


def msiinfo(*arguments):
    return subprocess.run(["msiinfo", *arguments], check=True, capture_output=True).stdout.decode("utf-8")


def table(name):
    """The rows of a table as dictionaries by column; msiinfo's export starts with three lines of
    column names, column types and the table's name with its keys."""
    lines = msiinfo("export", MSI, name).splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def summary():
    facts = {}
    for line in msiinfo("suminfo", MSI).splitlines():
        key, _, value = line.partition(": ")
        facts[key] = value
    return facts


def long_name(default_dir):
    # "short|long", or the one name; "." stands for the parent itself.
    return default_dir.split(":")[-1].split("|")[-1]


class Product(unittest.TestCase):
    def test_properties(self):
        properties = {row["Property"]: row["Value"] for row in table("Property")}
        for name, expected in [
            ("ProductName", "Tarvik Agent"),
            ("ProductVersion", VERSION),
            ("Manufacturer", "Tarvik"),
            ("UpgradeCode", UPGRADE_CODE),
        ]:
            with self.subTest(name):
                self.assertEqual(properties.get(name), expected)
        # Per user: no ALLUSERS at all, so nothing asks for the machine-wide installation.
        self.assertNotIn("ALLUSERS", properties)

    def test_summary_says_per_user_without_elevation(self):
        facts = summary()
        word_count = int(facts["Source"].split()[0])
        self.assertTrue(word_count & 0x2, "the files are compressed in the package")
        self.assertTrue(word_count & 0x8, "no elevated privileges are needed")
        self.assertTrue(facts["Template"].startswith("x64;"))
        self.assertEqual(facts["Author"], "Tarvik")
        self.assertEqual(facts["Subject"], "Tarvik Agent")


class Layout(unittest.TestCase):
    def setUp(self):
        self.directories = {row["Directory"]: row for row in table("Directory")}

    def path_of(self, directory):
        parts = []
        while directory not in ("INSTALLDIR", ""):
            row = self.directories[directory]
            parts.append(long_name(row["DefaultDir"]))
            directory = row["Directory_Parent"]
        self.assertEqual(directory, "INSTALLDIR")
        return "/".join(reversed(parts))

    def test_installation_folder_is_the_users_local_programs(self):
        chain = []
        directory = "INSTALLDIR"
        while directory:
            row = self.directories[directory]
            chain.append((directory, long_name(row["DefaultDir"])))
            directory = row["Directory_Parent"]
        self.assertEqual(chain[:3], [("INSTALLDIR", "Tarvik Agent"), ("LocalPrograms", "Programs"),
                                     ("LocalAppDataFolder", ".")])

    def test_every_packaged_file_once_with_its_size(self):
        components = {row["Component"]: row["Directory_"] for row in table("Component")}
        installed = {}
        for row in table("File"):
            folder = self.path_of(components[row["Component_"]])
            path = os.path.join(folder, long_name(row["FileName"])) if folder else long_name(row["FileName"])
            self.assertNotIn(path, installed)
            installed[path] = int(row["FileSize"])
        packaged = {}
        for folder, _, files in os.walk(PACKAGE):
            for name in files:
                full = os.path.join(folder, name)
                packaged[os.path.relpath(full, PACKAGE)] = os.path.getsize(full)
        self.assertEqual(installed, packaged)

    def test_an_empty_reports_folder_is_removed_with_the_program(self):
        # Windows Installer removes a folder only when it is empty: reports that the agent wrote
        # keep it in place, and nothing creates it at install.
        reports = [key for key, row in self.directories.items()
                   if row["Directory_Parent"] == "INSTALLDIR" and long_name(row["DefaultDir"]) == "reports"]
        self.assertEqual(len(reports), 1)
        removals = [row for row in table("RemoveFile") if row["DirProperty"] == reports[0]]
        self.assertEqual([(row["FileName"], int(row["InstallMode"])) for row in removals], [("", 2)])

    def test_start_menu_shortcut_to_the_program(self):
        programs = [name for name in os.listdir(PACKAGE) if name.endswith(".exe")]
        self.assertEqual(len(programs), 1)
        shortcuts = table("Shortcut")
        self.assertEqual([(row["Name"].split("|")[-1], row["Directory_"], row["Target"]) for row in shortcuts],
                         [("Tarvik Agent", "ProgramMenuFolder", "[INSTALLDIR]" + programs[0])])
        # The program's icon when it has one; the list entry shows the same.
        icons = [row["Name"] for row in table("Icon")]
        properties = {row["Property"]: row["Value"] for row in table("Property")}
        self.assertEqual(shortcuts[0]["Icon_"] or None, icons[0] if icons else None)
        self.assertEqual(properties.get("ARPPRODUCTICON"), icons[0] if icons else None)


class Upgrades(unittest.TestCase):
    def test_earlier_version_is_removed_before_this_one_is_installed(self):
        sequence = {row["Action"]: int(row["Sequence"]) for row in table("InstallExecuteSequence")}
        self.assertLess(sequence["InstallValidate"], sequence["RemoveExistingProducts"])
        self.assertLess(sequence["RemoveExistingProducts"], sequence["InstallInitialize"])

    def test_earlier_versions_are_replaced_and_same_or_later_refused(self):
        rows = [row for row in table("Upgrade") if row["UpgradeCode"] == UPGRADE_CODE]
        replaced = [row for row in rows if not int(row["Attributes"]) & ONLY_DETECT]
        self.assertEqual(len(replaced), 1)
        self.assertEqual(replaced[0]["VersionMax"], VERSION)
        self.assertFalse(int(replaced[0]["Attributes"]) & VERSION_MAX_INCLUSIVE)
        detected = {row["ActionProperty"]: row for row in rows if int(row["Attributes"]) & ONLY_DETECT}
        conditions = {row["Condition"]: row["Description"] for row in table("LaunchCondition")}
        refusals = [
            ("WIX_DOWNGRADE_DETECTED", "Une version plus récente de Tarvik Agent est déjà installée : installation refusée."),
            ("SAME_VERSION_INSTALLED", "Cette version de Tarvik Agent est déjà installée : installation refusée."),
        ]
        for property, message in refusals:
            with self.subTest(property):
                self.assertEqual(detected[property]["VersionMin"], VERSION)
                self.assertIn(message, [text for condition, text in conditions.items() if property in condition])
        # The same version, as Windows Installer compares them (three fields): up to the next build.
        same = detected["SAME_VERSION_INSTALLED"]
        major, minor, build = VERSION.split(".")[:3]
        self.assertEqual(same["VersionMax"], f"{major}.{minor}.{int(build) + 1}")
        self.assertTrue(int(same["Attributes"]) & VERSION_MIN_INCLUSIVE)
        self.assertFalse(int(same["Attributes"]) & VERSION_MAX_INCLUSIVE)
        self.assertFalse(int(detected["WIX_DOWNGRADE_DETECTED"]["Attributes"]) & VERSION_MIN_INCLUSIVE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
