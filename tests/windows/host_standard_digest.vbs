' SPDX-License-Identifier: MIT
' Prints the standard digest of "abc" from the class Digest, and nothing
' else, so that the caller sees which host computed it.
'   cscript //nologo host_standard_digest.vbs
Option Explicit
Dim o
Set o = CreateObject("CorvantaMD5.Digest")
WScript.Echo o.HashText("abc")
