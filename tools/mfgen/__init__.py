"""Shared helpers for Metroform's asset generators (Python 3 standard library only)."""
