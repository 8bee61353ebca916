"""A copy of the tree's folders and files for the tests that plant faults in one
(tests/layers/*.py, tests/docs/regen.py)."""
import os
import shutil


def copy(top, dest, parts):
    """Copies each of parts (folders or files below top) to the same place below dest, without
    Python's caches; a part the tree does not have is left out."""
    for p in parts:
        src = os.path.join(top, p)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(dest, p), symlinks=True, ignore=shutil.ignore_patterns("__pycache__"))
        elif os.path.exists(src):
            os.makedirs(os.path.dirname(os.path.join(dest, p)), exist_ok=True)
            shutil.copy2(src, os.path.join(dest, p))
