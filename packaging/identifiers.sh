# SPDX-License-Identifier: MIT
# The identifiers and registry entries that the installers, the manifests
# and the test scripts write and check, sourced by them. They are read
# from component/registration.txt, the description that the module's
# self-registration is built from, so that the two can never name
# different classes; the installers' own facts (the product, its version
# and codes) are kept here, the one place that defines them.
#
# For each `library`, `interface` and `class` line of the description:
#   LIBRARIES, INTERFACES, CLASSES      the names, in order
#   LIBRARY_LIBID[NAME] LIBRARY_VERSION[NAME] LIBRARY_RESOURCE[NAME]
#   INTERFACE_IID[NAME] INTERFACE_LIBRARY[NAME]
#   CLASS_PROGID[NAME] CLASS_CLSID[NAME] CLASS_THREADING[NAME] CLASS_INTERFACE[NAME]
#   MARSHALLER_CLSID
# and for the class MD5, as the scripts that test it name them:
#   CLSID PROGID IID LIBID LIBRARY_NAME INTERFACE_NAME VERSION_TEXT CLASS_NAME
# registration_entries (below) writes the registry entries.

packaging_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
registration_description=$packaging_root/component/registration.txt

LIBRARIES=() INTERFACES=() CLASSES=() ENTRIES_class=() ENTRIES_library=() ENTRIES_interface=()
declare -gA LIBRARY_LIBID=() LIBRARY_VERSION=() LIBRARY_RESOURCE=() INTERFACE_IID=() INTERFACE_LIBRARY=()
declare -gA CLASS_PROGID=() CLASS_CLSID=() CLASS_THREADING=() CLASS_INTERFACE=()
MARSHALLER_CLSID=
while read -r kind first rest; do
  case $kind in
    '' | '#'*) ;;
    library)
      read -r libid version resource <<<"$rest"
      LIBRARIES+=("$first") LIBRARY_LIBID[$first]=$libid LIBRARY_VERSION[$first]=$version LIBRARY_RESOURCE[$first]=$resource
      ;;
    interface)
      read -r iid library <<<"$rest"
      INTERFACES+=("$first") INTERFACE_IID[$first]=$iid INTERFACE_LIBRARY[$first]=$library
      ;;
    class)
      read -r progid clsid threading interface <<<"$rest"
      CLASSES+=("$first") CLASS_PROGID[$first]=$progid CLASS_CLSID[$first]=$clsid
      CLASS_THREADING[$first]=$threading CLASS_INTERFACE[$first]=$interface
      ;;
    marshaller) MARSHALLER_CLSID=$first ;;
    entry)
      case $first in
        class) ENTRIES_class+=("$rest") ;;
        library) ENTRIES_library+=("$rest") ;;
        interface) ENTRIES_interface+=("$rest") ;;
        *) echo "identifiers.sh: unknown entry kind $first in $registration_description" >&2; return 1 ;;
      esac
      ;;
    *) echo "identifiers.sh: unreadable line '$kind $first $rest' in $registration_description" >&2; return 1 ;;
  esac
done <"$registration_description"
[ -n "${CLASS_CLSID[MD5]:-}" ] && [ -n "$MARSHALLER_CLSID" ] ||
  { echo "identifiers.sh: $registration_description describes no class MD5 or no marshaller" >&2; return 1; }

CLASS_NAME=MD5
CLSID=${CLASS_CLSID[MD5]}
PROGID=${CLASS_PROGID[MD5]}
INTERFACE_NAME=${CLASS_INTERFACE[MD5]}
IID=${INTERFACE_IID[$INTERFACE_NAME]}
LIBRARY_NAME=${INTERFACE_LIBRARY[$INTERFACE_NAME]}
LIBID=${LIBRARY_LIBID[$LIBRARY_NAME]}
VERSION_TEXT=${LIBRARY_VERSION[$LIBRARY_NAME]}

# The module's file.
MODULE_FILE=CorvantaMD5.dll

# expand_entries KIND NAME VALUE...: KIND's entries, each $NAME replaced by
# VALUE, one KEY|NAME|VALUE a line.
expand_entries() {
  local kind=$1 entry i
  shift
  local -n templates=ENTRIES_$kind
  for entry in "${templates[@]}"; do
    for ((i = 1; i < $#; i += 2)); do
      local name=${!i} j=$((i + 1))
      entry=${entry//\$$name/${!j}}
    done
    printf '%s\n' "$entry"
  done
}

# registration_entries SYSKIND MODULE_PATH FOLDER: every registry entry that
# registering the module writes, one KEY|NAME|VALUE a line, KEY under
# HKEY_CLASSES_ROOT and NAME empty for the key's default value: the
# classes', then the libraries' and the interfaces'. MODULE_PATH and
# FOLDER are written as given (an installer passes its own placeholders).
registration_entries() {
  local syskind=$1 module=$2 folder=$3 name library library_file
  for name in "${CLASSES[@]}"; do
    library=${INTERFACE_LIBRARY[${CLASS_INTERFACE[$name]}]}
    expand_entries class CLSID "${CLASS_CLSID[$name]}" PROGID "${CLASS_PROGID[$name]}" \
      THREADING "${CLASS_THREADING[$name]}" LIBID "${LIBRARY_LIBID[$library]}" VERSION "${LIBRARY_VERSION[$library]}" \
      MODULE "$module"
  done
  for name in "${LIBRARIES[@]}"; do
    library_file=$module
    [ "${LIBRARY_RESOURCE[$name]}" = 1 ] || library_file="$module\\${LIBRARY_RESOURCE[$name]}"
    expand_entries library NAME "$name" LIBID "${LIBRARY_LIBID[$name]}" VERSION "${LIBRARY_VERSION[$name]}" \
      LIBRARY_FILE "$library_file" SYSKIND "$syskind" FOLDER "$folder"
  done
  for name in "${INTERFACES[@]}"; do
    library=${INTERFACE_LIBRARY[$name]}
    expand_entries interface NAME "$name" IID "${INTERFACE_IID[$name]}" LIBID "${LIBRARY_LIBID[$library]}" \
      VERSION "${LIBRARY_VERSION[$library]}" MARSHALLER "$MARSHALLER_CLSID"
  done
}

# name_guid TEXT: the GUID named by TEXT, the same for the same text on
# every machine: the first 128 bits of its SHA-1 in the layout of a
# name-based GUID (version 5, variant 1), as registry text.
name_guid() {
  local h
  h=$(printf '%s' "$1" | sha1sum | cut -c1-32 | tr a-f A-F)
  printf '{%s-%s-5%s-%X%s-%s}' "${h:0:8}" "${h:8:4}" "${h:13:3}" $((0x${h:16:1} & 0x3 | 0x8)) "${h:17:3}" "${h:20:12}"
}

# The product. Its version is the one line of VERSION at the repository's
# root, the one place that sets it: the installers' ProductVersion and file
# names and the manifests' assembly version follow from it. (The module's
# version record is another thing: it stays 1.0.0.0 from release to
# release.) Windows Installer compares the first three fields, at most
# 255.255.65535.
PRODUCT_NAME="Corvanta MD5"
PRODUCT_MANUFACTURER=Corvanta
PRODUCT_VERSION=$(tr -d ' \r\n' <"$packaging_root/VERSION")
[[ $PRODUCT_VERSION =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -le 255 ] &&
  [ "${BASH_REMATCH[2]}" -le 255 ] && [ "${BASH_REMATCH[3]}" -le 65535 ] ||
  { echo "identifiers.sh: VERSION holds '$PRODUCT_VERSION', not MAJOR.MINOR.BUILD (255.255.65535 at most)" >&2; return 1; }
ASSEMBLY_VERSION=$PRODUCT_VERSION.0
# The links that Programs and Features shows for the product.
PRODUCT_HELP_LINK=https://corvanta.example/md5/help
PRODUCT_ABOUT_LINK=https://corvanta.example/md5
# Each installer's upgrade code stays from release to release, so that a
# newer package finds and replaces the older one.
UPGRADE_CODE_x86='{325AAFA1-7F93-4F44-957A-6098D896E0B3}'
UPGRADE_CODE_x64='{D27996A4-873E-4156-A970-3E8B44319B56}'

# product_code ARCH SOURCE: an installer's product code, derived from its
# upgrade code, the version, the architecture and the source it was built
# from (the commit, with what an uncommitted tree changes on top of it, as
# BUILD-INFO.txt names it): two different builds are two products, and
# one build is always the same product.
product_code() {
  local upgrade_code=UPGRADE_CODE_$1
  name_guid "${!upgrade_code} $PRODUCT_VERSION $1 $2"
}

# component_guid TEXT: the GUID of an installer's component, derived from
# TEXT, the description of everything it holds (its folder, its files'
# names and its registry rows): a component whose GUID stays from one
# release to the next holds the same things, as Windows Installer's
# component rules ask.
component_guid() { name_guid "component $1"; }
