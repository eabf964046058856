/*
	This program determines whether the user can legally drive a car.
	The user enters an age, and the program answers.
*/

#include <iostream.h>

void main()
{
	int age;		// the age the user enters
	int years = 0;	// years left until the user turns 18

	cout << "Enter age" << endl;
	cin >> age;

	/* If the user is younger than 18, work out how many
	years are left until the age of 18 */
	if (age < 18)
		years = 18 - age;

	// The main if statement: it decides which message is printed
	if (age >= 18)
		cout << "You can legally drive a car!" << endl;
	else
		cout << "You can drive a car after " << years << " years." << endl;
}
