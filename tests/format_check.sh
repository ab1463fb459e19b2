#!/bin/sh
# Fails, naming the files, when a C++ file of the repository differs from the
# format that .clang-format gives. Fix with: clang-format -i <files>.
clang_format=$1
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'tools/*.cpp' 'tools/*.h' | xargs -0 "$clang_format" --dry-run --Werror
