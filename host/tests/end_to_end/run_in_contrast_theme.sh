#!/bin/sh
# Runs a test program under Wine with a black contrast theme set in the prefix's registry, as a
# user's contrast theme is kept: the flags of the accessibility key, and the system colours,
# which Wine reads when its processes start:
#   run_in_contrast_theme.sh PREFIX PROGRAM [ARGUMENTS...]
set -eu
prefix="$1"
shift
root="$(cd "$(dirname "$0")/../../.." && pwd)"
. "$root/tools/wine_test_prefix.sh"
use_wine_prefix "$prefix"
# HCF_AVAILABLE | HCF_HIGHCONTRASTON and the rest of what Windows sets with a theme.
wine_reg_add 'HKCU\Control Panel\Accessibility\HighContrast' Flags REG_SZ 127
colors='HKCU\Control Panel\Colors'
wine_reg_add "$colors" Window REG_SZ "0 0 0"
wine_reg_add "$colors" WindowText REG_SZ "255 255 255"
wine_reg_add "$colors" Highlight REG_SZ "26 235 255"
wine_reg_add "$colors" HighlightText REG_SZ "0 0 0"
wine_reg_add "$colors" ButtonFace REG_SZ "0 0 0"
wine_reg_add "$colors" ButtonText REG_SZ "255 255 255"
wine_reg_add "$colors" GrayText REG_SZ "63 242 63"
wine_reg_add "$colors" HotTrackingColor REG_SZ "255 255 0"
run_in_wine_prefix "$@"
